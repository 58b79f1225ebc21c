// The tracker link against bytes written out by hand: board status frames in
// on a pseudo-terminal, tracker records out at the UDP peer; tracker commands
// in from the peer, the board's 48-byte frames out on the pseudo-terminal,
// with the periodic status frame's date, angles, position and checksum.
#include "KnownBytes.h"
#include "RelayFixture.h"
#include "VkShellInstance.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class TrackerBoardKnownAnswer : public RelayFixture
{
protected:
    static bool isStatusFrame(const QByteArray& f) { return f.size() == 48 && uchar(f[5]) == 0x83; }

    // The next 48-byte frames the board gets, frame C (the periodic status)
    // left out unless asked for.
    std::vector<QByteArray> boardFrames(size_t want, bool withStatus, int timeoutMs = 2000)
    {
        std::vector<QByteArray> frames;
        QElapsedTimer t;
        t.start();
        while (frames.size() < want && t.elapsed() < timeoutMs) {
            pending += pty.read(48 - int(pending.size() % 48), 50);
            while (pending.size() >= 48) {
                const QByteArray f = pending.left(48);
                pending.remove(0, 48);
                if (withStatus || !isStatusFrame(f))
                    frames.push_back(f);
            }
        }
        return frames;
    }

    QByteArray pending;
};

struct ReportRow
{
    const char* what;
    const char* board;   // 8-byte status frame from the board
    const char* record;  // tracker record to the plug-in, or null
};

TEST_F(TrackerBoardKnownAnswer, StatusFramesBecomeTrackerRecords)
{
    const ReportRow rows[] = {
        {"x 16, y 32, tracking", "BB 01 10 00 20 00 02 EE", "91 00 00 00 02 10 00 E0 FF"},
        // x -300 (D4 FE), y 291 (23 01) gives -291 (DD FE); status 3 has bit 1.
        {"negative x, status 3", "BB 01 D4 FE 23 01 03 B5", "91 00 00 00 02 D4 FE DD FE"},
        // x 1110 (56 04), y -1929 (77 F8) gives 1929 (89 07); status 1 lacks bit 1.
        {"idle, negative y", "BB 01 56 04 77 F8 01 86", "91 00 00 00 01 56 04 89 07"},
        // -(-32768) truncated to 16 bits is -32768 again.
        {"y at the int16 limit, status FE", "BB 01 05 00 00 80 FE 3F", "91 00 00 00 02 05 00 00 80"},
        {"status FD: every bit but bit 1", "BB 01 02 01 04 03 FD C3", "91 00 00 00 01 02 01 FC FC"},
        {"wrong checksum", "BB 01 10 00 20 00 02 EF", nullptr},
    };
    open(LinkKind::Tracker);
    link->serialFrameCount();
    for (const ReportRow& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(pty.write(hexBytes(row.board)));
        const auto got = row.record ? receive(1) : receiveFor(150);
        ASSERT_EQ(got.size(), row.record ? 1u : 0u);
        if (row.record) {
            EXPECT_EQ(hexText(got[0]), hexText(hexBytes(row.record)));
        }
    }
    EXPECT_EQ(link->serialFrameCount(), 6);
}

struct CommandRow
{
    const char* what;
    const char* command;              // 14-byte tracker command from the plug-in
    std::vector<const char*> frames;  // what the board gets on the next tick
};

const char* const kFrameA = "7E 7E 44 00 00 26 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                            " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 66";

TEST_F(TrackerBoardKnownAnswer, TrackerCommandsBecomeBoardFrames)
{
    // Bytes the console does not read are filled (C1..C4, D1 D2) so that
    // reading them shows; the fixed bytes 04, 00 and 07 are checked.
    const CommandRow rows[] = {
        // x 0x0123 (23 01), y 0x0045 gives -y = FF BB.
        {"lock at a position",
         "04 03 00 07 C1 C2 C3 C4 23 01 45 00 D1 D2",
         {kFrameA, "7E 7E 44 00 00 71 FE 23 01 BB FF 01 01 3C 00 00 00 00 00 00 00 00 00 00"
                   " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 CB"}},
        {"lock at the centre: no position",
         "04 02 00 07 C1 C2 C3 C4 66 06 77 07 D1 D2",
         {kFrameA, "7E 7E 44 00 00 71 FE 00 00 00 00 01 01 3C 00 00 00 00 00 00 00 00 00 00"
                   " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ED"}},
        {"release", "04 01 00 07 C1 C2 C3 C4 66 06 77 07 D1 D2", {kFrameA}},
    };
    open(LinkKind::Tracker);
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(peer.sendTo(consolePort, hexBytes(row.command)));
        const auto got = boardFrames(row.frames.size(), false);
        ASSERT_EQ(got.size(), row.frames.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(hexText(got[i]), hexText(hexBytes(row.frames[i]))) << "frame " << i;
        // Nothing more until the next command.
        EXPECT_TRUE(boardFrames(1, false, 200).empty());
    }
}

struct StatusRow
{
    const char* what;
    uint32_t packedTime;
    int32_t latitudeE7, longitudeE7, altitudeMm;
    int16_t rawPitch, rawYaw;  // the gimbal status datagram's words
    const char* frame;         // frame C
};

TEST_F(TrackerBoardKnownAnswer, StatusFrameCarriesDateAnglesAndPosition)
{
    const StatusRow rows[] = {
        {"nothing received yet: year 2010", 0, 0, 0, 0, 0, 0,
         "7E 7E 44 00 00 83 17 DA 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 BB"},
        // 2019-03-04 05:41:15 (E3 07 03 04 05 29 0F); yaw 270.0 gives -90.0
        // (00 00 B4 C2), pitch -45.5 (00 00 36 C2); latitude 31.7654321,
        // longitude -122.456789 (doubles), altitude 123.456 (float).
        {"a navigation report and a gimbal status", 0x24C85A4F, 317654321, -1224567890, 123456, -455, 2700,
         "7E 7E 44 00 00 83 17 E3 07 03 04 05 29 0F 00 00 00 B4 C2 00 00 36 C2 00"
         " 00 00 00 01 CF AC 5B F3 C3 3F 40 0B 0B EE 07 3C 9D 5E C0 79 E9 F6 42 1E"},
    };
    open(LinkKind::Tracker);
    VkShellInstance& shell = VkShellInstance::instance();
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.what);
        shell.storeNavigation(row.packedTime, row.latitudeE7, row.longitudeE7, row.altitudeMm);
        shell.storeGimbalAngles(row.rawPitch, row.rawYaw);
        // A frame C filled before the values were stored may still come first.
        auto got = boardFrames(2, true, 2000);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(hexText(got[1]), hexText(hexBytes(row.frame)));
    }
}

// Frame C every 500 ms: counted over a window on the test's own clock. A
// period of 250 ms or 1 s (every fifth or twentieth tick) falls well outside.
TEST_F(TrackerBoardKnownAnswer, StatusFrameComesEvery500Milliseconds)
{
    open(LinkKind::Tracker);
    pty.drain();
    using clock = std::chrono::steady_clock;
    std::vector<clock::time_point> arrivals;
    QByteArray bytes;
    const auto chunks = pty.readChunks(1 << 20, 3300);
    for (const PtyPair::Chunk& c : chunks) {
        bytes += c.bytes;
        while (bytes.size() >= 48) {
            if (isStatusFrame(bytes.left(48)))
                arrivals.push_back(c.at);
            bytes.remove(0, 48);
        }
    }
    ASSERT_GE(arrivals.size(), 5u);
    ASSERT_LE(arrivals.size(), 8u);
    const double meanMs =
        std::chrono::duration<double, std::milli>(arrivals.back() - arrivals.front()).count() /
        (arrivals.size() - 1);
    std::printf("frame C: %zu frames, mean period %.1f ms\n", arrivals.size(), meanMs);
    EXPECT_GT(meanMs, 440.0);
    EXPECT_LT(meanMs, 560.0);
}

// The whole console path: a navigation item on the gimbal line and a status
// datagram from the gimbal plug-in, through the gimbal link into the shared
// run state, come out of the tracker link in frame C.
TEST_F(TrackerBoardKnownAnswer, StatusFrameFromTheGimbalLinksTraffic)
{
    VkShellInstance& shell = VkShellInstance::instance();
    shell.storeNavigation(0, 0, 0, 0);
    shell.storeGimbalAngles(0, 0);
    PtyPair gimbalLine;
    UdpPeer gimbalPlugin;
    ASSERT_TRUE(gimbalLine.isValid());
    ConnectHelper gimbal(&recorder);
    const size_t ports = recorder.ports.size(), udps = recorder.udps.size();
    gimbal.openGimbalSerial(gimbalLine.slavePath(), 115200);
    gimbal.openGimbalUdp("127.0.0.1", "0", gimbalPlugin.portText());
    ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() > ports && recorder.udps.size() > udps; }));
    const uint16_t gimbalPort = gimbal.datagramHandler()->boundPort();
    open(LinkKind::Tracker);

    // Latitude 317654321, longitude -1224567890, altitude 123456 mm, time
    // 2019-03-04 05:41:15; then a command item, whose record shows the frame was handled.
    ASSERT_TRUE(gimbalLine.write(hexBytes(
        "AB 0E 3F 01 31 EE 31 05 EF 12 AE 93 02 B7 EE EE EE EE 40 E2 01 00 EE EE EE EE EE EE EE EE EE EE EE "
        "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE 4F 5A C8 24 40 08 F9 FF 00 00 08 00 00 00 61 "
        "FF")));
    ASSERT_FALSE(gimbalPlugin.receive(2000).isNull());
    // Yaw 2700 (270.0, stored as -90.0), pitch -455.
    ASSERT_TRUE(gimbalPlugin.sendTo(gimbalPort,
                                    hexBytes("55 8C 0A 2E FB 39 FE 37 02 00 00 00 00 E1 96 8A 0C 07 00")));
    ASSERT_EQ(gimbalLine.read(61, 2000).size(), 61);

    const QByteArray want =
        hexBytes("7E 7E 44 00 00 83 17 E3 07 03 04 05 29 0F 00 00 00 B4 C2 00 00 36 C2 00"
                 " 00 00 00 01 CF AC 5B F3 C3 3F 40 0B 0B EE 07 3C 9D 5E C0 79 E9 F6 42 1E");
    const auto got = boardFrames(2, true, 2000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(hexText(got[1]), hexText(want));
}

}  // namespace
