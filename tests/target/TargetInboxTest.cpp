/*
 * Feeds encoded datagrams straight into a TargetInbox, without sockets or a host, and checks what
 * Take then hands to the frame. Feed tells whether a datagram was accepted; the snapshot shows its
 * effect on the mode, the steps, the path, the placement and the show flag. A path list is handed
 * over once, and only while the inbox is in path mode.
 */
#include <gtest/gtest.h>

#include "TargetInbox.h"

using namespace TargetWire;

namespace {

std::vector<uint8_t> PathList(uint32_t count)
{
    std::vector<PathPoint> points(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Latitude and heading differ from point to point, so a test can tell which one it got:
        // index 2 has 30.002 and heading 2.
        points[i].latitude = 30 + i * 0.001;
        points[i].speed = 5;
        points[i].heading = uint16_t(i);
    }
    return EncodePathList(points);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> d, size_t size)
{
    // resize also lengthens: two points take 85 bytes, so 84 cuts one off and 90 appends five
    // zeros.
    d.resize(size);
    return d;
}

bool Feed(TargetInbox& inbox, const std::vector<uint8_t>& d)
{
    return inbox.OnDatagram(d.data(), int(d.size()));
}

}  // namespace

TEST(TargetInbox, PathListNeedsAllItsPointsAndAtMost99)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> datagram;
        bool accepted;
        size_t points;
    };
    std::vector<uint8_t> count100 = PathList(99);
    // The count and the length agree on 100 here, so only the limit of 99 can refuse this list.
    le::writeU32(&count100[1], 100);
    count100.resize(kPathHeaderSize + kPathPointSize * 100);
    const Case cases[] = {
        {"two points, exact length", PathList(2), true, 2},
        {"two points, one byte short", Cut(PathList(2), 84), false, 0},
        {"two points, trailing bytes", Cut(PathList(2), 90), true, 2},
        {"no points", PathList(0), true, 0},
        {"header cut", Cut(PathList(0), 4), false, 0},
        {"99 points", PathList(99), true, 99},
        {"99 points, last one cut", Cut(PathList(99), kMaxPathListSize - 1), false, 0},
        {"100 points", count100, false, 0},
        {"count 0xFFFFFFFF",
         [] {
             auto d = PathList(1);
             // Read as a signed 32-bit number this count is -1, and a needed length computed that
             // way would be negative and seem to fit. The list must be refused all the same.
             le::writeU32(&d[1], 0xFFFFFFFFu);
             return d;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetInbox inbox;
        // A new inbox is already in path mode, so drive mode is set first; otherwise the mode
        // could not show whether the list was accepted.
        Feed(inbox, EncodeDrive(1, 1));
        EXPECT_EQ(c.accepted, Feed(inbox, c.datagram));
        TargetInbox::Snapshot s;
        inbox.Take(s);
        // An accepted list of no points still counts as a path, so hasPath, not the size, tells it
        // from a refused one.
        EXPECT_EQ(c.accepted, s.hasPath);
        EXPECT_EQ(c.accepted ? TargetInbox::kModePath : TargetInbox::kModeDrive, s.mode);
        EXPECT_EQ(c.points, s.path.size());
    }
}

TEST(TargetInbox, PendingPathIsTakenOnce)
{
    TargetInbox inbox;
    Feed(inbox, PathList(3));
    TargetInbox::Snapshot s;
    inbox.Take(s);
    ASSERT_TRUE(s.hasPath);
    ASSERT_EQ(3u, s.path.size());
    EXPECT_DOUBLE_EQ(30.002, s.path[2].latitude);
    EXPECT_EQ(2, s.path[2].heading);
    // The same snapshot is reused with hasPath still true, so Take has to clear it.
    inbox.Take(s);
    EXPECT_FALSE(s.hasPath);
}

TEST(TargetInbox, PendingPathWaitsForPathMode)
{
    const std::vector<uint8_t> place = EncodePlacement(MakePosition(30.1, 120.2, 5.5, 0, 0, 0, 45.5));
    const std::vector<uint8_t> drive = EncodeDrive(1, 1);
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint8_t>> after;  // datagrams between the list and the frame
        // True when the inbox is in path mode by the first Take; otherwise the list has to wait.
        bool takenAtOnce;
    };
    const Case cases[] = {
        {"nothing", {}, true},
        {"drive", {drive}, false},
        {"placement", {place}, false},
        {"drive, then path mode", {drive, {kTypePathMode}}, true},
        {"placement, then path mode", {place, {kTypePathModeAlt}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetInbox inbox;
        Feed(inbox, PathList(3));
        for (const auto& d : c.after)
            Feed(inbox, d);
        TargetInbox::Snapshot s;
        inbox.Take(s);
        EXPECT_EQ(c.takenAtOnce, s.hasPath);
        if (!c.takenAtOnce) {
            // Another Take outside path mode must neither deliver the waiting list nor lose it:
            // the path mode datagram below still brings out all three points.
            inbox.Take(s);
            EXPECT_FALSE(s.hasPath);
            Feed(inbox, {kTypePathMode});
            inbox.Take(s);
        }
        ASSERT_TRUE(s.hasPath);
        EXPECT_EQ(3u, s.path.size());
    }
}

TEST(TargetInbox, ModesStepsPlacementAndShowFlag)
{
    TargetInbox inbox;
    TargetInbox::Snapshot s;

    EXPECT_TRUE(Feed(inbox, EncodeDrive(-10, 20)));
    inbox.Take(s);
    EXPECT_EQ(TargetInbox::kModeDrive, s.mode);
    EXPECT_EQ(-10, s.speedStep);
    EXPECT_EQ(20, s.turnStep);

    for (uint8_t type : {uint8_t(2), uint8_t(3)}) {
        // Leaves path mode before each type, so that each one has to switch back by itself.
        Feed(inbox, EncodeDrive(1, 1));
        EXPECT_TRUE(Feed(inbox, {type}));
        inbox.Take(s);
        EXPECT_EQ(TargetInbox::kModePath, s.mode);
    }

    const PositionMessage where = MakePosition(30.1, 120.2, 5.5, 0, 0, 0, 45.5);
    EXPECT_TRUE(Feed(inbox, EncodePlacement(where)));
    inbox.Take(s);
    EXPECT_EQ(TargetInbox::kModePlaced, s.mode);
    ASSERT_TRUE(s.hasPlacement);
    EXPECT_EQ(where.latitude, s.placement.latitude);
    EXPECT_EQ(where.longitude, s.placement.longitude);
    // Placements travel as scaled integers: 5.5 becomes 5500 in thousandths, and the heading 45.5
    // becomes 455 in tenths.
    EXPECT_EQ(5500, s.placement.elevation);
    EXPECT_EQ(455, s.placement.heading);

    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(Feed(inbox, EncodeShow(1)));
    inbox.Take(s);
    EXPECT_TRUE(s.shown);
    // Show is not limited to 1: a 7 shows the target too, and 0 hides it.
    EXPECT_TRUE(Feed(inbox, EncodeShow(7)));
    inbox.Take(s);
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(Feed(inbox, EncodeShow(0)));
    inbox.Take(s);
    EXPECT_FALSE(s.shown);
}

TEST(TargetInbox, ShortAndUnknownDatagramsChangeNothing)
{
    const PositionMessage where = MakePosition(30.1, 120.2, 5.5, 0, 0, 0, 45.5);
    // Empty, cut short, a show command without its flag, and two unknown type bytes.
    const std::vector<uint8_t> ignored[] = {
        {},           Cut(EncodeDrive(5, 5), 4), Cut(EncodePlacement(where), 22), {kTypeShow},
        {0x09, 0x01}, {0x12, 0x01, 0x01},
    };
    for (const auto& d : ignored) {
        TargetInbox inbox;
        // Sets the flag away from its initial false, so an ignored datagram that reset the inbox
        // would be noticed.
        Feed(inbox, EncodeShow(1));
        EXPECT_FALSE(Feed(inbox, d)) << d.size();
        TargetInbox::Snapshot s;
        inbox.Take(s);
        EXPECT_EQ(TargetInbox::kModePath, s.mode);
        EXPECT_TRUE(s.shown);
        EXPECT_FALSE(s.hasPlacement);
        EXPECT_EQ(0, s.speedStep);
    }
    TargetInbox inbox;
    // A null pointer is refused even though the length claims five bytes.
    EXPECT_FALSE(inbox.OnDatagram(nullptr, 5));
}
