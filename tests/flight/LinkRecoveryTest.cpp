// The command link recovering from stray and truncated datagrams, and the
// sensor block staying fresh whatever the latest command's type.
#include <gtest/gtest.h>

#include <simhost/DataRefNames.h>

#include <string>
#include <vector>

#include "CommandFrames.h"
#include "CommandReceiver.h"
#include "FakeSim.h"
#include "FlightBridge.h"

using namespace vkflight;
namespace names = simhost::DataRefNames;

namespace {
// The keys differ, so the refresh test can use the sensor key as the wrong key for a command
// block.
const uint8_t kCommandKey[16] = {0x3c, 0x11, 0x9a, 0x07, 0x52, 0xe8, 0x6d, 0x21,
                                 0xb4, 0x0f, 0x93, 0x48, 0xca, 0x75, 0x1e, 0x60};
const uint8_t kSensorKey[16] = {0x81, 0x27, 0x5e, 0xf0, 0x09, 0xd3, 0x44, 0x6a,
                                0x1c, 0xbb, 0x72, 0x05, 0xe6, 0x39, 0xa8, 0x5d};

using Bytes = std::vector<uint8_t>;

// Takes the half-open range from, to. With 30 as the end of one part and the start of the next, no
// byte is lost or repeated; to must not exceed the size.
Bytes part(const Bytes& b, size_t from, size_t to)
{
    return Bytes(b.begin() + long(from), b.begin() + long(to));
}
Bytes join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A command frame whose last CRC byte is the first sync byte (about 1 block in 256).
Bytes frameEndingInSync(const Aes128& aes)
{
    // Changing the pulse changes the block and with it the CRC, so up to 1001 frames are tried.
    // The key is fixed, so each run finds the same one. An empty result means none matched, which
    // the caller's size check catches.
    for (uint16_t pulse = 1000; pulse <= 2000; ++pulse) {
        Bytes f = commandFrame(aes, CommandBlock(2).motor(1, pulse));
        if (f.back() == wire::kSync1)
            return f;
    }
    return {};
}
}  // namespace

TEST(CommandLinkRecovery, DatagramSequences)
{
    Aes128 aes(kCommandKey);
    const Bytes tail = frameEndingInSync(aes);
    ASSERT_EQ(tail.size(), wire::kCommandFrameSize);
    const Bytes frame = commandFrame(aes, CommandBlock(2).motor(2, 1700));
    // The ordinary frame must not end in the sync byte, or its cases would overlap with those of
    // the tail frame.
    ASSERT_NE(frame.back(), wire::kSync1);
    // The split case cuts at byte 30. If the second part began with the sync word, it would look
    // like the start of a frame and the case would test something else.
    ASSERT_FALSE(frame[30] == wire::kSync1 && frame[31] == wire::kSync2);

    struct Case
    {
        const char* what;
        std::vector<Bytes> datagrams;
        // Number of command blocks the receiver must have accepted after the last datagram.
        uint64_t applied;
    };
    // The first three cases put a sync byte right before a real sync word. A parser that takes the
    // second sync byte as a failed match and starts over would lose the frame. In the others a
    // frame is cut: a cut frame must not swallow the whole one after it, while two matching parts
    // must still join into one.
    std::vector<Case> cases = {
        {"stray sync byte, then 100 copies of a frame ending in it", {{wire::kSync1}}, 100},
        {"a frame ending in the sync byte, 100 copies", {}, 100},
        {"sync byte repeated before the sync word in one datagram", {join({wire::kSync1}, frame)}, 1},
        {"truncated frame, then a whole one", {part(frame, 0, 30), frame}, 1},
        {"a bare header, then a whole frame", {{wire::kSync1, wire::kSync2, 0x40}, frame}, 1},
        {"a frame split over two datagrams", {part(frame, 0, 30), part(frame, 30, frame.size())}, 1},
        {"a frame split after its first sync byte", {part(frame, 0, 1), part(frame, 1, frame.size())}, 1},
    };
    // Fills the first two cases by index, so they must stay at the head of the table.
    for (int i = 0; i < 100; ++i) {
        cases[0].datagrams.push_back(tail);
        cases[1].datagrams.push_back(tail);
    }
    for (const Case& c : cases) {
        // A new receiver for each case keeps leftover bytes from reaching the next one.
        CommandReceiver receiver;
        receiver.setKey(kCommandKey);
        for (const Bytes& d : c.datagrams)
            receiver.onDatagram(d.data(), d.size());
        EXPECT_EQ(receiver.snapshot().count, c.applied) << c.what;
    }
}

// Type 2 is the loaded model. The cases send no command, other types, a block that does not decode
// and at last the matching type, and the sensor block must follow the simulator after each of
// them.
TEST(SensorRefresh, EveryFrameWhateverTheCommandType)
{
    FakeSim sim;
    FlightBridge bridge(sim);
    keyBridge(bridge, kCommandKey, kSensorKey);
    bridge.setLoadedModelType(2);
    Aes128 aes(kCommandKey);
    Aes128 wrongKey(kSensorKey);
    auto heading = [&] { return le::readI16(bridge.sensorBlock() + wire::sen::kHeading); };

    struct Case
    {
        const char* what;
        Bytes datagram;  // empty: none before this frame
        bool gpsFault;
    } cases[] = {
        {"before any command", {}, false},
        {"command type 0", commandFrame(aes, CommandBlock(0)), false},
        {"command type 7", commandFrame(aes, CommandBlock(7)), false},
        {"command type 255", commandFrame(aes, CommandBlock(255)), true},
        {"another known type", commandFrame(aes, CommandBlock(1)), false},
        {"block under the wrong key", commandFrame(wrongKey, CommandBlock(2)), true},
        {"the loaded type", commandFrame(aes, CommandBlock(2)), false},
    };
    int16_t psi = 10;  // whole degrees, exact in a float
    for (const Case& c : cases) {
        // A new heading per case exposes a block left from the previous frame. The first case
        // gives 10 + 7 = 17 degrees, stored in tenths as 170.
        psi += 7;
        sim[names::kPsi][0] = psi;
        // Sent in each case, so a false flag also clears the fault of the case before. The
        // temporary vector lives until the call returns.
        bridge.onControlDatagram(Bytes{0x12, 0x01, uint8_t(c.gpsFault)}.data(), 3);
        if (!c.datagram.empty())
            bridge.onCommandDatagram(c.datagram.data(), c.datagram.size());
        bridge.runCycle(1.0f);
        EXPECT_EQ(heading(), psi * 10) << c.what;
        // A GPS fault must clear the fix code while the heading is still refreshed.
        EXPECT_EQ(bridge.sensorBlock()[wire::sen::kGpsFix], c.gpsFault ? 0 : wire::sen::kFixCode) << c.what;
    }
}
