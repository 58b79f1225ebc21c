// The gimbal link against bytes written out by hand: gimbal-line frames in on
// a pseudo-terminal, command records out at the UDP peer; status datagrams in
// from the peer, feedback frames out on the pseudo-terminal. Every value has
// bytes that differ from its neighbours', so a moved, exchanged or rescaled
// field shows.
#include "KnownBytes.h"
#include "RelayFixture.h"
#include "VkShellInstance.h"

#include <vector>

namespace {

struct Row
{
    const char* what;
    const char* frame;                 // written to the gimbal line
    std::vector<const char*> records;  // what reaches the plug-in, in order
};

struct Table
{
    const char* name;
    std::vector<Row> rows;
};

// Command item 0x40: value 1 = 0x1234 (34 12), bytes 2..3 unused (77 66),
// value 2 = -1234 (2E FB), then the zoom request.
const char* const kCommandZoom0 = "AB 0E 0C 40 08 34 12 77 66 2E FB 00 00 60 E2";
const char* const kCommandZoomUp = "AB 0E 0C 40 08 34 12 77 66 2E FB 01 00 61 72";
const char* const kCommandZoom256 = "AB 0E 0C 40 08 34 12 77 66 2E FB 00 01 A1 22";
const char* const kCommandZoomMinus2 = "AB 0E 0C 40 08 34 12 77 66 2E FB FE FF 60 C2";
const char* const kCommandZoom8000 = "AB 0E 0C 40 08 34 12 77 66 2E FB 00 80 61 42";

const std::vector<Table>& tables()
{
    static const std::vector<Table> all{
        {"a mode item before any command item",
         {
             {"sub-command 5, one data byte",
              "AB 0E 05 60 01 05 B1 40",
              {"81 00 00 00 00 00 00 00 00 22 00"}},
         }},
        {"command items and the zoom sequence",
         {
             {"first item: zoom 0 -> 10", kCommandZoom0, {"81 00 00 00 34 12 2E FB 00 22 0A"}},
             {"+1 -> 17", kCommandZoomUp, {"81 00 00 00 34 12 2E FB 00 22 11"}},
             {"+256 (low byte 0) -> 24", kCommandZoom256, {"81 00 00 00 34 12 2E FB 00 22 18"}},
             {"-2 -> 17", kCommandZoomMinus2, {"81 00 00 00 34 12 2E FB 00 22 11"}},
             {"0x8000 is negative -> 10", kCommandZoom8000, {"81 00 00 00 34 12 2E FB 00 22 0A"}},
             {"down from 10 stays 10", kCommandZoom8000, {"81 00 00 00 34 12 2E FB 00 22 0A"}},
         }},
        {"mode items after a command item",
         {
             {"command", kCommandZoom0, {"81 00 00 00 34 12 2E FB 00 22 0A"}},
             // Sub 3, value 1 = 0x0321 (21 03), bytes 3..4 unused (99 88), value 2 = -1110 (AA FB).
             {"lock at a position: mode 0x31",
              "AB 0E 0B 60 07 03 21 03 99 88 AA FB 4E D5",
              {"81 00 00 00 21 03 AA FB 31 22 0A"}},
             {"lock at the centre: mode 8",
              "AB 0E 0B 60 07 03 00 00 99 88 00 00 33 47",
              {"81 00 00 00 00 00 00 00 08 22 0A"}},
             // Sub 18, value 1 = -2 (FE FF), value 2 = 0x0705 (05 07).
             {"release: mode 9",
              "AB 0E 0B 60 07 12 FE FF 99 88 05 07 71 1E",
              {"81 00 00 00 FE FF 05 07 09 22 0A"}},
             {"other sub-command repeats the command item's values",
              "AB 0E 0B 60 07 07 02 01 99 88 04 03 08 64",
              {"81 00 00 00 34 12 2E FB 00 22 0A"}},
         }},
        {"a navigation item and a command item in one frame",
         {
             {"one record; value 1 = -7 (F9 FF), value 2 = 8",
              "AB 0E 3F 01 31 EE 31 05 EF 12 AE 93 02 B7 EE EE EE EE 40 E2 01 00 EE EE EE EE EE EE EE EE EE "
              "EE EE "
              "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE 4F 5A C8 24 40 08 F9 FF 00 00 08 00 00 00 "
              "61 FF",
              {"81 00 00 00 F9 FF 08 00 00 22 0A"}},
         }},
    };
    return all;
}

class GimbalLineKnownAnswer : public RelayFixture
{
protected:
    void check(const Row& row)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(pty.write(hexBytes(row.frame)));
        const auto got = receive(row.records.size());
        ASSERT_EQ(got.size(), row.records.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(hexText(got[i]), hexText(hexBytes(row.records[i]))) << "record " << i;
    }
};

TEST_F(GimbalLineKnownAnswer, ItemsBecomeCommandRecords)
{
    for (const Table& t : tables()) {
        SCOPED_TRACE(t.name);
        link.reset(new ConnectHelper(&recorder));
        open(LinkKind::Gimbal);
        for (const Row& row : t.rows)
            check(row);
        EXPECT_TRUE(receiveFor(50).empty());
    }
}

// From 10 in steps of 7 to 255, held there, and one step down.
TEST_F(GimbalLineKnownAnswer, ZoomClimbsToTheTopStop)
{
    open(LinkKind::Gimbal);
    check({"first", kCommandZoom0, {"81 00 00 00 34 12 2E FB 00 22 0A"}});
    const int levels[] = {17,  24,  31,  38,  45,  52,  59,  66,  73,  80,  87,  94,
                          101, 108, 115, 122, 129, 136, 143, 150, 157, 164, 171, 178,
                          185, 192, 199, 206, 213, 220, 227, 234, 241, 248, 255, 255};
    for (int level : levels) {
        ASSERT_TRUE(pty.write(hexBytes(kCommandZoomUp)));
        const auto got = receive(1);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].size(), 11);
        EXPECT_EQ(uchar(got[0][10]), level);
    }
    check({"down", kCommandZoomMinus2, {"81 00 00 00 34 12 2E FB 00 22 F8"}});
}

TEST_F(GimbalLineKnownAnswer, NavigationItemFillsTheSharedRunState)
{
    VkShellInstance& shell = VkShellInstance::instance();
    shell.storeNavigation(0, 0, 0, 0);
    open(LinkKind::Gimbal);
    // Latitude 317654321 (31 05 EF 12), longitude -1224567890 (AE 93 02 B7),
    // altitude 123456 mm (40 E2 01 00), time 2019-03-04 05:41:15 (4F 5A C8 24);
    // every other byte EE.
    check(tables()[3].rows[0]);
    EXPECT_EQ(shell.gpsTime.load(), 0x24C85A4Fu);
    EXPECT_EQ(shell.latitude.load(), 31.7654321);
    EXPECT_EQ(shell.longitude.load(), -122.456789);
    EXPECT_EQ(shell.altitude.load(), 123.456f);
}

struct StatusRow
{
    const char* what;
    const char* status;    // the plug-in's 19-byte status datagram
    const char* feedback;  // the 61-byte frame to the FCS
    float pitch, yaw;      // shared run state
};

TEST_F(GimbalLineKnownAnswer, StatusDatagramsBecomeFeedbackFrames)
{
    const StatusRow rows[] = {
        // Tracking; yaw 2700 (8C 0A), rate z -1234 (2E FB), pitch -455 (39 FE),
        // rate y 567 (37 02), rate x 3210 (8A 0C), last word 7.
        {"tracking", "55 8C 0A 2E FB 39 FE 37 02 00 00 00 00 E1 96 8A 0C 07 00",
         "AB 0E 3A"
         // item 0x20: status byte, pitch x 10 = -4550 (3A EE), yaw x 10 = 27000 (78 69)
         " 20 1B 00 55 00 00 00 00 00 00 00 00 00 00 00 00 3A EE 00 00 78 69 00 00 00 00 00 00 00"
         // item 0x90: 1, pitch x 100, last word x 100, yaw x 100, rates x, y, z x 10
         " 90 19 01 44 4E FF FF BC 02 00 00 B0 1E 04 00 64 7D 00 00 26 16 00 00 CC CF FF FF"
         " 55 12",
         -45.5f, -90.0f},
        // Not tracking (0x54 is copied to item 0x20 only); yaw 3700 x 10 wraps
        // to 16 bits (88 90); rates at the int16 limits and -1.
        {"not tracking, 16-bit wrap", "54 74 0E FF 7F C2 01 00 80 00 00 00 00 E1 96 FF FF 00 00",
         "AB 0E 3A"
         " 20 1B 00 54 00 00 00 00 00 00 00 00 00 00 00 00 94 11 00 00 88 90 00 00 00 00 00 00 00"
         " 90 19 00 C8 AF 00 00 00 00 00 00 50 A5 05 00 F6 FF FF FF 00 00 FB FF F6 FF 04 00"
         " 3D 3C",
         45.0f, 0.0f},
    };
    open(LinkKind::Gimbal);
    VkShellInstance& shell = VkShellInstance::instance();
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.what);
        pty.drain();
        ASSERT_TRUE(peer.sendTo(consolePort, hexBytes(row.status)));
        const QByteArray want = hexBytes(row.feedback);
        ASSERT_EQ(want.size(), 61);
        EXPECT_EQ(hexText(pty.read(want.size(), 2000)), hexText(want));
        EXPECT_EQ(shell.gimbalAngle1.load(), row.pitch);
        EXPECT_EQ(shell.gimbalAngle2.load(), row.yaw);
    }
}

}  // namespace
