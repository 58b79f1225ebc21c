/*
 * Runs the whole plugin in a simulated host and judges it by what its peers receive. A test starts
 * the host, sends an encoded message, advances a number of frames and checks the position reports
 * that come back, one for every ten frames. Reports hold scaled integers, so expected values
 * appear as 1e-7 degrees, millimetres, centimetres per second and tenths of a degree. Tests that
 * start several hosts reset the old one at the end of each round.
 */
#include <algorithm>

#include "TargetHostFixture.h"

using namespace TargetWire;

namespace {

// Works on its own copy of the message, so the caller's bytes keep their length.
std::vector<uint8_t> Cut(std::vector<uint8_t> d, size_t size)
{
    d.resize(size);
    return d;
}

}  // namespace

class TargetPluginTest : public TargetHostFixture
{};

TEST_F(TargetPluginTest, StartsWithItsTextsAndReportsEveryTenthDraw)
{
    StartHost();
    ASSERT_EQ(1u, host_->Plugins().size());
    EXPECT_EQ("Vaskel Target Simu", host_->Plugins()[0].name);
    EXPECT_EQ("Vaskel.XPlaneSimu.Target", host_->Plugins()[0].signature);
    EXPECT_EQ("A plugin that simu for dynamic target.", host_->Plugins()[0].description);
    EXPECT_EQ(1, host_->DrawCallbacks());

    EXPECT_EQ(0u, Step(9).size());
    const auto first = Step(1);
    ASSERT_EQ(1u, first.size());
    // These frames run from 11 to 55, and reports fall on 20, 30, 40 and 50.
    EXPECT_EQ(4u, Step(45).size());
    // The target starts where the aircraft stands.
    EXPECT_NEAR(0, North(first[0]), 0.05);
    EXPECT_NEAR(0, East(first[0]), 0.05);

    // Only published names, all found.
    EXPECT_TRUE(host_->MissedDataRefs().empty()) << host_->MissedDataRefs().front();
    host_->Stop();
    EXPECT_EQ(0, host_->DrawCallbacks());
}

// X-Plane 12 never runs the objects phase; there the target is an instanced
// object, and it reports from its flight loop either way.
TEST_F(TargetPluginTest, DrawsWhereTheSimulatorVersionDraws)
{
    // 11550 and 12000 lie on either side of the version at which drawing changes over.
    for (const int version : {11000, 11550, 12000, 12100}) {
        StartHost(1, 10, 0.02, 160, 120, version);
        EXPECT_EQ(version < 12000 ? 1 : 0, host_->DrawCallbacks()) << version;
        EXPECT_EQ(1, host_->FlightLoops()) << version;
        EXPECT_EQ(1u, Step(10).size()) << version;
        EXPECT_EQ(version < 12000 ? 0 : 1, host_->LoadedObjects()) << version;
        host_.reset();
    }
}

TEST_F(TargetPluginTest, PositionMessageAndTargetRecordBytesAtThePeers)
{
    StartHost();
    // Every field has a different value, so swapped fields would show. Latitude is 30.1234567
    // degrees, elevation 12.345 m and heading 135.5 degrees.
    const PositionMessage where{301234567, 1200100000, 12345, 150, -225, 50, 1355};
    Send(EncodePlacement(where));
    // Steps the host directly, leaving the raw messages to be received and compared byte by byte
    // below.
    host_->Step(10);
    std::vector<uint8_t> message, record;
    ASSERT_TRUE(gcs_.Receive(message, 500));
    ASSERT_TRUE(other_.Receive(record, 500));
    uint8_t expected[kPositionSize];
    EncodePosition(where, expected);
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + kPositionSize), message);
    // Four leading bytes followed by the same 22-byte position message that the first peer gets.
    ASSERT_EQ(26u, record.size());
    EXPECT_EQ((std::vector<uint8_t>{5, 0, 0, 0}), std::vector<uint8_t>(record.begin(), record.begin() + 4));
    EXPECT_EQ(message, std::vector<uint8_t>(record.begin() + 4, record.end()));
}

TEST_F(TargetPluginTest, TwoPointPathLoopsForEver)
{
    StartHost();
    // A 60 m north, B at the reference point; 12 m/s, 5 s a leg. B's heading 400 shows as 0.
    Send(EncodePathList({Point(60, 0, 12, 180), Point(0, 0, 12, 400)}));
    std::vector<PositionMessage> trail;
    for (int second = 0; second < 32; ++second)
        for (const auto& m : Step(50))
            trail.push_back(m);
    // 32 s at 50 frames a second give 1600 frames and thus about 160 reports.
    ASSERT_GT(trail.size(), 150u);

    int arrivalsA = 0, arrivalsB = 0;
    // Counts each visit once: an arrival at one end is accepted only after the other end was seen.
    // It starts true because the path begins at A.
    bool nearA = true;
    for (const auto& m : trail) {
        EXPECT_NEAR(0, East(m), 0.1);
        EXPECT_GT(North(m), -0.5);
        EXPECT_LT(North(m), 60.5);
        // Reports are 0.2 s or 2.4 m apart. Coming in and going out through the last 1.5 m takes 3
        // m of travel, so a visit cannot slip between two reports.
        if (nearA && North(m) < 1.5)
            ++arrivalsB, nearA = false;
        if (!nearA && North(m) > 58.5)
            ++arrivalsA, nearA = true;
        if (North(m) > 5 && North(m) < 55) {
            if (m.velNorth < 0)
                EXPECT_EQ(0, m.heading);  // towards B
            else
                EXPECT_EQ(1800, m.heading);  // towards A
            EXPECT_NEAR(1200, std::abs(m.velNorth), 2);
        }
    }
    // 32 s at 5 s a leg: A→B→A→B→A→B→A.
    EXPECT_GE(arrivalsB, 3);
    EXPECT_GE(arrivalsA, 3);
}

TEST_F(TargetPluginTest, OnePointPathStandsStill)
{
    StartHost();
    Send(EncodePathList({Point(-20, 35, 8, 90)}));
    const auto trail = Step(300);
    ASSERT_FALSE(trail.empty());
    for (const auto& m : trail) {
        EXPECT_NEAR(-20, North(m), 0.05);
        EXPECT_NEAR(35, East(m), 0.05);
        // Compared exactly, so a standing target may not flicker even in the last digit.
        EXPECT_EQ(trail.front().latitude, m.latitude);
        EXPECT_EQ(trail.front().longitude, m.longitude);
        EXPECT_EQ(0, m.velNorth);
        EXPECT_EQ(0, m.velEast);
    }
}

TEST_F(TargetPluginTest, DriveMovesTheSameDistanceEveryFrameWhateverTheFrameRate)
{
    std::vector<double> travelled;
    for (double frameTime : {0.01, 0.05}) {
        StartHost(1, 10, frameTime);
        const auto before = Step(10);
        ASSERT_EQ(1u, before.size());
        Send(EncodeDrive(100, 0));
        const auto after = Step(100);
        ASSERT_EQ(10u, after.size());
        // Both reports end a block of ten frames, so exactly 100 driven frames lie between them at
        // either frame time.
        travelled.push_back(North(after.back()) - North(before.back()));
        EXPECT_NEAR(0, East(after.back()), 0.01);
        host_.reset();
    }
    // 100 frames x 100 steps x 0.0032 m.
    EXPECT_NEAR(32.0, travelled[0], 0.05);
    EXPECT_NEAR(travelled[0], travelled[1], 0.02);
}

TEST_F(TargetPluginTest, PlacementPutsTheTargetAtLatitudeLongitudeAndHeading)
{
    StartHost();
    Send(EncodePlacement(PositionMessage{300012345, 1199987655, 7250, 0, 0, 0, 455}));
    const auto trail = Step(30);
    ASSERT_EQ(3u, trail.size());
    for (const auto& m : trail) {
        // The values must come back unchanged to the last unit, with no rounding loss on the way
        // through the plugin.
        EXPECT_EQ(300012345, m.latitude);
        EXPECT_EQ(1199987655, m.longitude);
        EXPECT_EQ(7250, m.elevation);
        EXPECT_EQ(455, m.heading);
    }
}

TEST_F(TargetPluginTest, HidingStopsDrawingButNotTheReports)
{
    StartHost();
    Step(5);
    EXPECT_EQ(0, host_->LastGraphicsState().calls);  // hidden at start
    Send(EncodeShow(1));
    Step(20);
    // The count adds up over the run, so finding the same number after hiding proves that nothing
    // was drawn in those 50 frames.
    const int shown = host_->LastGraphicsState().calls;
    EXPECT_GE(shown, 20);
    EXPECT_EQ(1, host_->LastGraphicsState().lighting);
    EXPECT_EQ(1, host_->LastGraphicsState().textureUnits);
    EXPECT_EQ(1, host_->LastGraphicsState().depthWriting);
    Send(EncodeShow(0));
    EXPECT_EQ(5u, Step(50).size());
    EXPECT_EQ(shown, host_->LastGraphicsState().calls);
}

TEST_F(TargetPluginTest, ShortOrOversizedPathListsAreIgnoredAndTheLongestFits)
{
    StartHost();
    // A list takes 5 bytes plus 40 for each point, so two points need 85 and this one lacks its
    // last byte. The list of 100 below would need 4005. Had either been accepted, the target would
    // be 100 m north instead of at the start.
    Send(Cut(EncodePathList({Point(100, 0, 5, 0), Point(200, 0, 5, 0)}), 84));
    std::vector<PathPoint> tooMany(100, Point(100, 0, 5, 0));
    Send(EncodePathList(tooMany));
    for (const auto& m : Step(50))
        EXPECT_NEAR(0, North(m), 0.05);

    // 99 points, 3965 bytes: the target goes to the first one and on along the line.
    std::vector<PathPoint> line;
    for (int i = 0; i < 99; ++i)
        line.push_back(Point(0, 100 + i, 5, 90));
    Send(EncodePathList(line));
    const auto trail = Step(50);
    ASSERT_FALSE(trail.empty());
    EXPECT_NEAR(100, East(trail.front()), 1.0);
    // The points lie 1 m apart. At 5 m/s the target passes several of them in this second, which
    // shows that it goes on beyond the first.
    EXPECT_GT(East(trail.back()), 100.5);
    EXPECT_EQ(900, trail.back().heading);
}
