/*
 * Checks the two sources of an image position: a tracker's report, and a target's world position
 * seen from the camera. Both give +-10000 at the picture's edges, x to the right and y upwards.
 * World positions pass through ToWire first, as Offset and FromTarget take that form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ImagePosition.h"

using namespace ImagePosition;

namespace {

constexpr double kLat0 = 30.0, kLon0 = 120.0;

// A world position this many metres north, east and up of the reference point.
WirePosition At(double north, double east, double up)
{
    return ToWire(kLat0 + north / kMetresPerDegree,
                  kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * GimbalMath::kDegToRad)), up);
}

}  // namespace

TEST(ImagePositionTest, FromTrackerReport)
{
    struct Case
    {
        int16_t x, y;
        float ix, iy;
    };
    // The edges are 960 and 540, so -480 gives -5000. Values past an edge are not limited here,
    // unlike in FromTarget.
    const Case cases[] = {
        {960, 0, 10000, 0}, {-480, 540, -5000, 10000}, {1920, -1080, 20000, -20000}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        GimbalRecords::TrackerReport r;
        r.state = 2, r.x = c.x, r.y = c.y;
        const Point p = FromReport(r);
        EXPECT_NEAR(c.ix, p.x, 1e-2);
        EXPECT_NEAR(c.iy, p.y, 1e-2);
    }
}

TEST(ImagePositionTest, OffsetInMetres)
{
    // Second position minus first, with z pointing down: from 100 m up to 20 m up is +80.
    const GimbalMath::Vec3 d = Offset(At(0, 0, 100), At(250, -40, 20));
    EXPECT_NEAR(250, d.x, 0.02);
    EXPECT_NEAR(-40, d.y, 0.02);
    EXPECT_NEAR(80, d.z, 1e-9);
    // Longitudes far apart do not overflow the 32-bit difference.
    const GimbalMath::Vec3 far = Offset(ToWire(0, -179, 0), ToWire(0, 179, 0));
    // The difference stays 358 degrees; it is not shortened to the 2 across the date line.
    EXPECT_NEAR(358 * kMetresPerDegree, far.y, 1);
}

struct TargetCase
{
    const char* what;
    double north, east, up;
    GimbalMath::Attitude camera;
    float x, y;
};

TEST(ImagePositionTest, FromTargetSeenByTheCamera)
{
    const double h10 = 0.1 / std::tan(23 * GimbalMath::kDegToRad) * 10000;  // 10 m aside at 100 m
    const double v10 = 0.1 / std::tan(13 * GimbalMath::kDegToRad) * 10000;
    // "limited" would be about 23559 without the cut at 10000. "behind" keeps its side, where
    // dividing by -100 would flip the sign.
    const TargetCase cases[] = {
        {"ahead", 100, 0, 0, {0, 0, 0}, 0, 0},
        {"right", 100, 10, 0, {0, 0, 0}, float(h10), 0},
        {"below", 100, 0, -10, {0, 0, 0}, 0, float(-v10)},
        {"above", 100, 0, 10, {0, 0, 0}, 0, float(v10)},
        {"limited", 100, 100, 0, {0, 0, 0}, 10000, 0},
        {"behind", -100, 10, 0, {0, 0, 0}, float(h10), 0},
        {"camera east", 10, 100, 0, {0, 0, 90}, float(-h10), 0},
        {"looking down", 0, 0, -100, {-90, 0, 0}, 0, 0},
        {"on the camera", 0, 0, 0, {0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        const Point p = FromTarget(At(0, 0, 0), At(c.north, c.east, c.up), c.camera);
        EXPECT_NEAR(c.x, p.x, 5) << c.what;
        EXPECT_NEAR(c.y, p.y, 5) << c.what;
    }
}
