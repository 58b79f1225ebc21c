// VK_Gimbal's datagrams against bytes written out by hand: the records it
// reads (gimbal command, tracker report, target record) as its receive handler
// stores them, and the tracker command and gimbal status it sends, from the
// encoders and from one camera frame. Each value's bytes differ from its
// neighbours', so a moved, exchanged or rescaled field shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FakeGimbalHost.h"
#include "HexBytes.h"
#include "GimbalCamera.h"
#include "GimbalInbox.h"
#include "wire/GimbalRecords.h"

using namespace GimbalRecords;

namespace {

template <typename Bytes> std::string HexText(const Bytes& bytes)
{
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", unsigned(v));
        s += b;
    }
    return s;
}

std::string HexText(const char* text)
{
    return HexText(hexBytes(text));
}

bool Give(GimbalInbox& inbox, const char* hex)
{
    const auto d = hexBytes(hex);
    return inbox.OnDatagram(d.data(), int(d.size()));
}

TEST(GimbalDatagramKnownAnswer, CommandRecordAsStored)
{
    GimbalInbox inbox;
    inbox.Reset();
    // A = 0x1234, B = -1234, mode 49, enable 0x22, zoom 30.
    ASSERT_TRUE(Give(inbox, "81 00 00 00 34 12 2E FB 31 22 1E"));
    uint32_t seen = 0;
    Command c;
    ASSERT_TRUE(inbox.TakeCommand(seen, c));
    EXPECT_EQ(c.a, 0x1234);
    EXPECT_EQ(c.b, -1234);
    EXPECT_EQ(c.mode, 49);
    EXPECT_EQ(c.enable, 0x22);
    EXPECT_EQ(c.zoom, 30);
    // The type word is 32 bits: a high byte makes it another type.
    EXPECT_FALSE(Give(inbox, "81 00 00 01 34 12 2E FB 31 22 1E"));
    EXPECT_FALSE(Give(inbox, "81 00 01 00 34 12 2E FB 31 22 1E"));
    EXPECT_FALSE(inbox.TakeCommand(seen, c));
}

TEST(GimbalDatagramKnownAnswer, TrackerReportAsStored)
{
    GimbalInbox inbox;
    inbox.Reset();
    // State 2, x = -300 (D4 FE), y = -291 (DD FE).
    const char* report = "91 00 00 00 02 D4 FE DD FE";
    ASSERT_TRUE(Give(inbox, report));
    uint32_t seen = 0;
    TrackerReport r;
    ASSERT_TRUE(inbox.TakeTrackerReport(seen, r));
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.x, -300);
    EXPECT_EQ(r.y, -291);
    inbox.SetTargetMode(true);
    EXPECT_FALSE(Give(inbox, report));
}

TEST(GimbalDatagramKnownAnswer, TargetRecordAsStored)
{
    // Type 5, markers 6 and 17, latitude 317654321, longitude -1224567890,
    // elevation 123456 mm, velocity north -150, east 275, down -5, heading 2705.
    const char* record = "05 00 00 00 06 11 31 05 EF 12 AE 93 02 B7 40 E2 01 00 6A FF 13 01 FB FF 91 0A";
    GimbalInbox inbox;
    inbox.Reset();
    EXPECT_FALSE(Give(inbox, record));  // tracker-board mode
    inbox.SetTargetMode(true);
    ASSERT_TRUE(Give(inbox, record));
    uint32_t seen = 0;
    TargetWire::PositionMessage m;
    ASSERT_TRUE(inbox.TakeTarget(seen, m));
    EXPECT_EQ(m.latitude, 317654321);
    EXPECT_EQ(m.longitude, -1224567890);
    EXPECT_EQ(m.elevation, 123456);
    EXPECT_EQ(m.velNorth, -150);
    EXPECT_EQ(m.velEast, 275);
    EXPECT_EQ(m.velDown, -5);
    EXPECT_EQ(m.heading, 2705);
}

TEST(GimbalDatagramKnownAnswer, TrackerCommands)
{
    struct Row
    {
        TrackerCommand c;
        const char* bytes;
    };
    const Row rows[] = {
        // 359.9f x 65536 / 360 = 65517.79 (FF ED, big-endian); -90 gives C0 00;
        // 5000 x 1920 / 20000 = 480 (E0 01); -2500 x 1080 / 20000 = -135 (79 FF).
        {{3, 359.9f, -90.0f, 5000, -2500, 239}, "04 03 00 07 FF ED C0 00 E0 01 79 FF EF 00"},
        // 12.5 gives 2275.56 (08 E3), 30.25 gives 5506.84 (15 82), -960 (40 FC), 540 (1C 02), 460 (CC 01).
        {{2, 12.5f, 30.25f, -10000, 10000, 460}, "04 02 00 07 08 E3 15 82 40 FC 1C 02 CC 01"},
        // Fractions dropped towards zero: -91.02 gives -91 (FF A5), 0.67 gives 0, -1.03 gives -1.
        {{1, 180.0f, -0.5f, 7, -19, 0}, "04 01 00 07 80 00 FF A5 00 00 FF FF 00 00"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HexText(EncodeTrackerCommand(row.c)), HexText(row.bytes));
    }
}

TEST(GimbalDatagramKnownAnswer, GimbalStatus)
{
    struct Row
    {
        Status s;
        const char* bytes;
    };
    const Row rows[] = {
        // Flag, yaw 359.9f gives 3598 (0E 0E), rate z 12.34 (D2 04), pitch -90 (7C FC),
        // rate y -2.25 (1F FF), fixed E1 96, rate x 1.5 (96 00).
        {{0x55, 359.9f, -90.0f, 1.5f, -2.25f, 12.34f},
         "55 0E 0E D2 04 7C FC 1F FF 00 00 00 00 E1 96 96 00 00 00"},
        // 45.25 gives 452, 30.75 gives 307; rates -3.5, 100.5, -0.5.
        {{0x00, 45.25f, 30.75f, -3.5f, 100.5f, -0.5f},
         "00 C4 01 CE FF 33 01 42 27 00 00 00 00 E1 96 A2 FE 00 00"},
        // 400 deg/s x 100 keeps its low 16 bits (40 9C).
        {{0x55, 0.0f, 45.0f, 0.0f, 0.0f, 400.0f}, "55 00 00 40 9C C2 01 00 00 00 00 00 00 E1 96 00 00 00 00"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HexText(EncodeStatus(row.s)), HexText(row.bytes));
    }
}

// One camera frame from the start: a command record in, the two datagrams out.
TEST(GimbalDatagramKnownAnswer, FirstCameraFrame)
{
    GimbalInbox inbox;
    inbox.Reset();
    // The simulator's field of view at zoom x1, set here rather than assumed.
    struct Host : FakeGimbalHost
    {
        float BaseFieldOfView() override { return 46.0f; }
    } host;
    GimbalCamera camera(inbox, host, false, false);
    // A = 5000, B = -2500, lock at the position (49), enable 0x22, zoom 10
    // (x1: the rate law's field-of-view factor is 1 whatever the simulator's view).
    ASSERT_TRUE(Give(inbox, "81 00 00 00 88 13 3C F6 31 22 0A"));
    host.now = 0.02;
    CameraPlacement placement;
    ASSERT_EQ(1, camera.Frame(&placement, false));
    // The first step (dt 0.02) moves the pitch by
    // (15 + 0.8 x 15 + 0.08 x 15 x 0.02) x 0.02 = 0.54048 and the yaw by
    // -0.27024, wrapped to 359.72976; the field of view is 46.
    ASSERT_EQ(host.tracker.size(), 1u);
    EXPECT_EQ(HexText(host.tracker[0]), HexText("04 03 00 07 FF CE 00 62 E0 01 79 FF CC 01"));
    ASSERT_EQ(host.status.size(), 1u);
    EXPECT_EQ(HexText(host.status[0]), HexText("00 0D 0E 00 00 05 00 00 00 00 00 00 00 E1 96 00 00 00 00"));
}

}  // namespace
