/*
 * Drives TargetMotion directly with hand-made inbox snapshots and a clock that moves only when a
 * test advances it. Begin sets the starting place, each Step takes the time and one snapshot, and
 * Pose gives the result to check. A path or placement is normally handed over in one step and
 * followed by snapshots holding only the mode, so the motion has to remember it. Drive commands
 * are instead repeated in every step, and each step moves the target once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlatGeo.h"
#include "TargetMotion.h"

using namespace TargetWire;

namespace {

PathPoint Point(const GeoPoint& g, float speed, uint16_t heading)
{
    PathPoint p;
    p.latitude = g.latitude;
    p.longitude = g.longitude;
    p.elevation = g.elevation;
    p.speed = speed;
    p.heading = heading;
    return p;
}

// hasPath is set even for an empty list, which is how a new list without points differs from no
// new list at all.
TargetInbox::Snapshot PathInput(std::vector<PathPoint> points)
{
    TargetInbox::Snapshot s;
    s.mode = TargetInbox::kModePath;
    s.hasPath = true;
    s.path = std::move(points);
    return s;
}

// Stands for a frame in which no path or placement arrived, as those flags keep their defaults.
TargetInbox::Snapshot ModeOnly(int mode)
{
    TargetInbox::Snapshot s;
    s.mode = mode;
    return s;
}

// Local z grows towards the south, so z = -40 means 40 m north.
double North(const TargetPose& p)
{
    return -p.local.z;
}
double East(const TargetPose& p)
{
    return p.local.x;
}

class TargetMotionTest : public ::testing::Test
{
protected:
    FlatGeo geo;
    // Built from geo, which must stay declared above it because members are initialised in order
    // of declaration.
    TargetMotion motion{geo};
    double now = 100.0;

    // Gives the first snapshot at the current time, then steps on with its mode alone. The clock
    // is left where it ends, so a second Run carries on from there.
    void Run(const TargetInbox::Snapshot& first, double seconds, double dt)
    {
        motion.Step(now, first);
        const TargetInbox::Snapshot rest = ModeOnly(first.mode);
        // The small margin keeps rounding in the summed t from adding a step: 3 s at 0.05 s is
        // meant to be 60 steps, not 61.
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            now += dt;
            motion.Step(now, rest);
        }
    }
};

}  // namespace

TEST_F(TargetMotionTest, StartsWhereTheAircraftStandsAndStaysWithoutPoints)
{
    motion.Begin(now, Vec3{12, 3, -40});
    Run(ModeOnly(TargetInbox::kModePath), 5, 0.05);
    EXPECT_DOUBLE_EQ(12, motion.Pose().local.x);
    EXPECT_DOUBLE_EQ(40, North(motion.Pose()));
    EXPECT_NEAR(30.0 + 40 / FlatGeo::kMetresPerDegree, motion.Pose().world.latitude, 1e-12);
    EXPECT_DOUBLE_EQ(3, motion.Pose().world.elevation);
}

TEST_F(TargetMotionTest, TwoPointPathLoopsForEver)
{
    motion.Begin(now, Vec3{});
    // A at the origin, B 100 m north; 10 m/s, so each leg takes 10 s.
    const std::vector<PathPoint> path = {Point(geo.At(0, 0), 10, 270), Point(geo.At(100, 0), 10, 400)};
    motion.Step(now, PathInput(path));
    const TargetInbox::Snapshot keep = ModeOnly(TargetInbox::kModePath);
    const double dt = 0.02;
    double maxNorth = 0, minNorth = 100;
    int legs = 0;
    size_t lastSegment = motion.Segment();
    for (int frame = 0; frame < int(65 / dt); ++frame) {
        now += dt;
        motion.Step(now, keep);
        const TargetPose& p = motion.Pose();
        maxNorth = std::max(maxNorth, North(p));
        minNorth = std::min(minNorth, North(p));
        EXPECT_NEAR(0, East(p), 1e-6);
        if (motion.Segment() != lastSegment) {
            ++legs;
            lastSegment = motion.Segment();
        }
        // Heading of the point the target travels towards: B says 400, shown as 0.
        if (North(p) > 1 && North(p) < 99) {
            if (p.velNorth > 0)
                EXPECT_DOUBLE_EQ(0, p.heading);
            else
                EXPECT_DOUBLE_EQ(270, p.heading);
            EXPECT_NEAR(10, std::fabs(p.velNorth), 1e-9);
        }
    }
    EXPECT_GE(legs, 6);  // 65 s at 10 s per leg: A→B→A→B→A→B→A
    EXPECT_NEAR(100, maxNorth, 0.5);
    EXPECT_NEAR(0, minNorth, 0.5);

    // Half way along the leg the target is half way between the points.
    while (motion.Segment() != 0 || North(motion.Pose()) > 0.5) {
        now += dt;
        motion.Step(now, keep);
    }
    for (int i = 0; i < int(5 / dt); ++i) {
        now += dt;
        motion.Step(now, keep);
    }
    EXPECT_NEAR(50, North(motion.Pose()), 0.5);
}

TEST_F(TargetMotionTest, OnePointPathStandsOnIt)
{
    motion.Begin(now, Vec3{});
    Run(PathInput({Point(geo.At(25, -30, 4), 10, 90)}), 10, 0.05);
    EXPECT_NEAR(25, North(motion.Pose()), 1e-6);
    EXPECT_NEAR(-30, East(motion.Pose()), 1e-6);
    EXPECT_NEAR(4, motion.Pose().local.y, 1e-9);
    // The point asks for 10 m/s, but with nowhere further to go the reported velocity must be
    // zero.
    EXPECT_DOUBLE_EQ(0, motion.Pose().velNorth);
    EXPECT_DOUBLE_EQ(0, motion.Pose().velEast);
}

TEST_F(TargetMotionTest, CoincidentPointsDoNotBreakTheMotion)
{
    motion.Begin(now, Vec3{});
    const GeoPoint a = geo.At(10, 10);
    // The leg between equal points has no length, so working out its direction by division would
    // give 0 / 0 and spread NaN into the pose.
    Run(PathInput({Point(a, 5, 10), Point(a, 5, 20)}), 3, 0.05);
    EXPECT_TRUE(std::isfinite(motion.Pose().local.x));
    EXPECT_NEAR(10, North(motion.Pose()), 1e-6);
    EXPECT_DOUBLE_EQ(0, motion.Pose().velNorth);
}

TEST_F(TargetMotionTest, EmptyListStopsTheTargetWhereItIs)
{
    motion.Begin(now, Vec3{});
    Run(PathInput({Point(geo.At(0, 0), 10, 0), Point(geo.At(100, 0), 10, 0)}), 3, 0.05);
    const double stopped = North(motion.Pose());
    // About 30 m are covered in 3 s. This proves the target was moving, so that standing still
    // afterwards means something.
    EXPECT_GT(stopped, 20);
    Run(PathInput({}), 3, 0.05);
    EXPECT_NEAR(stopped, North(motion.Pose()), 1e-9);
    EXPECT_DOUBLE_EQ(0, motion.Pose().velNorth);
}

TEST_F(TargetMotionTest, DriveMovesTheSameDistancePerFrameWhateverTheFrameRate)
{
    for (double dt : {0.005, 0.02, 0.25}) {
        SCOPED_TRACE(dt);
        // Begin puts the target back at the origin for each frame time, while the clock runs on.
        motion.Begin(now, Vec3{});
        TargetInbox::Snapshot drive = ModeOnly(TargetInbox::kModeDrive);
        drive.speedStep = 100;
        drive.turnStep = 0;
        for (int frame = 1; frame <= 50; ++frame) {
            now += dt;
            motion.Step(now, drive);
            EXPECT_NEAR(frame * 100 * TargetMotion::kMetresPerStep, North(motion.Pose()), 1e-9);
        }
        // The distance per frame is fixed at 100 x 0.0032 = 0.32 m, so the velocity depends on the
        // frame time: 64 m/s at 0.005 s, 16 at 0.02 s and 1.28 at 0.25 s.
        EXPECT_NEAR(0.32 / dt, motion.Pose().velNorth, 1e-6);
    }
}

TEST_F(TargetMotionTest, DriveTurnsPerFrameAndWrapsTheHeading)
{
    motion.Begin(now, Vec3{});
    TargetInbox::Snapshot drive = ModeOnly(TargetInbox::kModeDrive);
    drive.speedStep = 50;
    drive.turnStep = 40;  // 1 degree per frame
    for (int frame = 0; frame < 90; ++frame) {
        now += 0.1;
        motion.Step(now, drive);
    }
    EXPECT_NEAR(90, motion.Pose().heading, 1e-9);
    // At heading 90 the last step went east.
    const double east = East(motion.Pose());
    now += 0.1;
    drive.turnStep = 0;
    motion.Step(now, drive);
    EXPECT_NEAR(east + 50 * TargetMotion::kMetresPerStep, East(motion.Pose()), 1e-9);

    // At 40 units a degree this is 3.175 degrees a frame, or 1270 degrees over 400 frames. The
    // heading therefore passes the wrap more than three times in each direction.
    drive.turnStep = -127;
    for (int frame = 0; frame < 400; ++frame) {
        now += 0.1;
        motion.Step(now, drive);
        ASSERT_GE(motion.Pose().heading, 0);
        ASSERT_LE(motion.Pose().heading, TargetMotion::kMaxHeading);
    }
    drive.turnStep = 127;
    for (int frame = 0; frame < 400; ++frame) {
        now += 0.1;
        motion.Step(now, drive);
        ASSERT_GE(motion.Pose().heading, 0);
        ASSERT_LE(motion.Pose().heading, TargetMotion::kMaxHeading);
    }
}

TEST_F(TargetMotionTest, DriveWrapsAnyHeadingAPlacementLeft)
{
    struct Case
    {
        int16_t headingWord;  // placement heading x 10
        int8_t turnStep;
        double expected;
    };
    // Whole turns are added or removed until the heading is in range: 3276.7 - 9 x 360 = 36.7 and
    // -3276.8 + 10 x 360 = 323.2. The third case also turns by one degree, -90 + 360 + 1 = 271.
    // The two extreme words are the limits of int16_t.
    const Case cases[] = {
        {3700, 0, 10.0},  {-3700, 0, 350.0},  {-900, 40, 271.0},
        {32767, 0, 36.7}, {-32768, 0, 323.2}, {3600, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headingWord);
        motion.Begin(now, Vec3{});
        TargetInbox::Snapshot placed = ModeOnly(TargetInbox::kModePlaced);
        placed.hasPlacement = true;
        placed.placement.heading = c.headingWord;
        motion.Step(now, placed);
        TargetInbox::Snapshot drive = ModeOnly(TargetInbox::kModeDrive);
        drive.turnStep = c.turnStep;
        now += 0.05;
        // The placement needs a step of its own first; the wrapped heading is checked only after
        // this drive step.
        motion.Step(now, drive);
        EXPECT_NEAR(c.expected, motion.Pose().heading, 1e-9);
    }
}

TEST_F(TargetMotionTest, PlacementSetsPositionHeadingAndVelocity)
{
    motion.Begin(now, Vec3{});
    TargetInbox::Snapshot placed = ModeOnly(TargetInbox::kModePlaced);
    placed.hasPlacement = true;
    placed.placement = MakePosition(30.001, 120.002, 7.25, 1.5, -2.25, 0, 123.4);
    // Only the first step carries the placement. In the second that follows, 1.5 m/s would shift
    // the target by 1.5 m, yet the position must not change: a placed target reports its velocity
    // without moving by it.
    Run(placed, 1, 0.05);
    const TargetPose& p = motion.Pose();
    EXPECT_NEAR(30.001, p.world.latitude, 1e-9);
    EXPECT_NEAR(120.002, p.world.longitude, 1e-9);
    EXPECT_NEAR(7.25, p.world.elevation, 1e-9);
    EXPECT_NEAR(123.4, p.heading, 1e-9);
    EXPECT_NEAR(0.001 * FlatGeo::kMetresPerDegree, North(p), 1e-3);
    EXPECT_DOUBLE_EQ(1.5, p.velNorth);
    EXPECT_DOUBLE_EQ(-2.25, p.velEast);

    // Driving on starts from where it was placed.
    TargetInbox::Snapshot drive = ModeOnly(TargetInbox::kModeDrive);
    drive.speedStep = 10;
    // Taken as a number before the next step, so the comparison keeps the old position.
    const double north = North(p);
    now += 0.05;
    motion.Step(now, drive);
    EXPECT_NEAR(123.4, motion.Pose().heading, 1e-9);
    // The cosine of 123.4 degrees is about -0.55, so the 0.032 m step goes roughly 0.018 m south.
    EXPECT_NEAR(north + 10 * TargetMotion::kMetresPerStep * std::cos(123.4 * M_PI / 180),
                North(motion.Pose()), 1e-9);
}
