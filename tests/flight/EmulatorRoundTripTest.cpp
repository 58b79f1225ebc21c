// The FCS emulator on a real pseudo-terminal against the plug-in's codecs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <simhost/DataRefNames.h>

#include "CommandReceiver.h"
#include "FakeSim.h"
#include "FcsEmulator.h"
#include "FlightBridge.h"
#include "LinkKeyFile.h"
#include "TempFolder.h"

using namespace vkflight;
namespace names = simhost::DataRefNames;

namespace {
// Joins an emulator and a test over one pseudo-terminal: the tests start the emulator on line and
// use far, the opened slave side, to read and write what the plug-in's side would. Both take their
// keys from the same file, the emulator through keyFile and the test through keys.
class EmulatorOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.created());
        folder = temp.path();
        keyFile = folder + "/keys";
        std::string error;
        ASSERT_TRUE(LinkKeyFile::writeRandom(keyFile, error)) << error;
        ASSERT_TRUE(LinkKeyFile::load(keyFile, keys, error));
        ASSERT_TRUE(line.openPty("", error)) << error;
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process, and O_NONBLOCK keeps a read without data from hanging the test.
        far = ::open(line.slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(far, 0);
    }
    void TearDown() override
    {
        // The emulator works on line, so it stops before either end is closed. A test that has
        // already stopped it comes through here again.
        emulator.stop();
        if (far >= 0)
            ::close(far);
        line.close();
        temp.remove();
    }
    // Reads what the emulator wrote for up to ms milliseconds.
    std::vector<uint8_t> readFar(int ms)
    {
        std::vector<uint8_t> out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Runs for the whole time even when data has arrived. The 10 ms poll bounds each wait, so
        // the deadline is overrun by little when the line is silent.
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{far, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            uint8_t buf[512];
            const ssize_t n = ::read(far, buf, sizeof buf);
            if (n > 0)
                out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

    TempFolder temp{"vkflight-emu"};
    std::string folder, keyFile;
    LinkKeys keys;
    SerialLine line;
    int far = -1;
    FcsEmulator emulator;
};
}  // namespace

TEST_F(EmulatorOnPty, CommandsDecodeInThePluginToTheSentBlock)
{
    std::mutex m;
    std::vector<std::vector<uint8_t>> sent;
    // The hook records each block as it was before encoding, in sending order, and the lock guards
    // the list while the emulator is running.
    emulator.setCommandHook([&](const uint8_t* block, int64_t) {
        std::lock_guard<std::mutex> g(m);
        sent.emplace_back(block, block + wire::kCommandBlockSize);
    });
    FcsEmulator::Options o;
    o.keyFile = keyFile;
    o.mode = FcsEmulator::Mode::FixedPulse;
    o.pulse = 1234;
    o.rateHz = 50;
    std::string error;
    ASSERT_TRUE(emulator.start(line, o, error)) << error;
    // Set after the start, so the first frames may still carry 1234 for motor 8. That is why the
    // pulses are checked in the last snapshot and not in each frame.
    emulator.setMotorPulse(8, 1999);
    const std::vector<uint8_t> bytes = readFar(300);
    emulator.stop();
    // At 50 Hz, 300 ms give about 15 frames. Asking for three leaves room for a slow machine.
    ASSERT_GE(bytes.size(), wire::kCommandFrameSize * 3);

    // Feed the stream frame by frame, as the relay sends one frame per datagram.
    CommandReceiver receiver;
    receiver.setKey(keys.command);
    std::lock_guard<std::mutex> g(m);
    size_t frames = 0;
    // Reading began with the first byte sent, so frame n of the stream pairs with sent[n]. An
    // incomplete frame at the end is left out by the bound.
    for (size_t at = 0; at + wire::kCommandFrameSize <= bytes.size();
         at += wire::kCommandFrameSize, ++frames) {
        receiver.onDatagram(bytes.data() + at, wire::kCommandFrameSize);
        const CommandReceiver::Snapshot s = receiver.snapshot();
        // The count must rise by one per frame, which shows that none was refused or applied
        // twice.
        ASSERT_EQ(size_t(s.count), frames + 1);
        ASSERT_LT(frames, sent.size());
        EXPECT_EQ(0, memcmp(s.block, sent[frames].data(), wire::kCommandBlockSize)) << frames;
    }
    const CommandReceiver::Snapshot s = receiver.snapshot();
    EXPECT_EQ(s.block[0], 2);
    EXPECT_EQ(le::readU16(s.block + wire::cmd::kMotorPulse), 1234);
    // Pulses are two bytes each from motor 1 on, so motor 8 lies (8 - 1) * 2 = 14 bytes after the
    // first.
    EXPECT_EQ(le::readU16(s.block + wire::cmd::kMotorPulse + 14), 1999);
}

TEST_F(EmulatorOnPty, SensorFramesFromThePluginDecodeInTheEmulator)
{
    FakeSim sim;
    FlightBridge bridge(sim);
    bridge.setKeys(keys);
    bridge.bindModels();
    bridge.configureDesignMode(FlightBridge::kDesignModeCode, 2);
    sim[names::kTheta][0] = -4.5;
    sim[names::kPsi][0] = 271.5;
    sim[names::kElevation][0] = 10.25;
    sim[names::kLatitude][0] = 30.0001;
    // The assignment replaces the whole vector, so it lists all eight entries; FakeSim reads up to
    // index 7 without checking the size.
    sim[names::kRotorSpeed] = {400, 410, 420, 430, 0, 0, 0, 0};
    // The cycle carries the values set above into the sensor block, so it has to run after them
    // and before the frame is built.
    bridge.runCycle(1.0f);
    uint8_t frame[wire::kSensorFrameSize];
    ASSERT_TRUE(bridge.buildSensorFrame(frame));

    std::mutex m;
    std::vector<SensorReadout> got;
    emulator.setSensorHook([&](const SensorReadout& s, int64_t) {
        std::lock_guard<std::mutex> g(m);
        got.push_back(s);
    });
    FcsEmulator::Options o;
    o.keyFile = keyFile;
    o.rateHz = 10;
    std::string error;
    ASSERT_TRUE(emulator.start(line, o, error)) << error;
    // Garbage, a frame, a corrupted copy, the frame again.
    uint8_t corrupted[wire::kSensorFrameSize];
    memcpy(corrupted, frame, sizeof frame);
    // One flipped bit must make the emulator refuse this copy, and the good frame after it shows
    // that reading recovers.
    corrupted[40] ^= 0x10;
    const uint8_t noise[] = {0x00, 0x55, 0xAB};
    ASSERT_EQ(::write(far, noise, sizeof noise), ssize_t(sizeof noise));
    ASSERT_EQ(::write(far, frame, sizeof frame), ssize_t(sizeof frame));
    ASSERT_EQ(::write(far, corrupted, sizeof corrupted), ssize_t(sizeof corrupted));
    ASSERT_EQ(::write(far, frame, sizeof frame), ssize_t(sizeof frame));
    // Serves as the wait for the emulator to work through the input. It also drains the command
    // frames sent meanwhile; their bytes are dropped.
    readFar(300);
    emulator.stop();

    std::lock_guard<std::mutex> g(m);
    // Three frames went in, but the corrupted one must not reach the hook.
    ASSERT_EQ(got.size(), 2u);
    const SensorReadout& s = got[0];
    EXPECT_DOUBLE_EQ(s.pitch, -4.5);
    EXPECT_DOUBLE_EQ(s.heading, 271.5);
    EXPECT_DOUBLE_EQ(s.elevation, 10.25);
    // The angles above are exact in binary, but 30.0001 is not, so it gets a tolerance of 1e-7
    // degrees, about a centimetre on the ground.
    EXPECT_NEAR(s.latitude, 30.0001, 1e-7);
    EXPECT_EQ(s.gpsFix, 5);
    // The factor is 60 / (2 * pi), from radians per second to turns per minute. The cast drops the
    // fraction: 400 gives 3819.7 and so 3819.
    EXPECT_EQ(s.rotorRpm[0], uint16_t(400 * 9.5492967484));
    EXPECT_EQ(s.rotorRpm[3], uint16_t(430 * 9.5492967484));
    // Counts the corrupted copy alone; the three noise bytes ahead of the first frame must not
    // count as a bad frame.
    EXPECT_EQ(emulator.stats().framesBad, 1u);
}
