/*
 * Turns either a tracker report or a pair of world positions into picture coordinates. For
 * positions, ToWire makes integer wire units, Offset turns two of them into a north-east-down
 * vector, and FromTarget rotates that vector into the camera's axes and divides by depth. Nothing
 * here keeps state between calls.
 */
#include "ImagePosition.h"

#include <algorithm>
#include <cmath>

namespace ImagePosition {

namespace {

// Saturates because casting a double outside int32_t's range is undefined behaviour.
int32_t Whole32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// A target on the line through the camera's centre (c.x = 0) would give 0/0;
// NaN must not reach the gimbal state, where it would stay for good.
double Limited(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, -kLimit, kLimit);
}

}  // namespace

Point FromReport(const GimbalRecords::TrackerReport& report)
{
    // A report of x = 480 gives 480 / 960 * 10000 = 5000, halfway to the right edge.
    return Point{float(report.x) / 960.0f * 10000.0f, float(report.y) / 540.0f * 10000.0f};
}

WirePosition ToWire(double latitude, double longitude, double elevation)
{
    return WirePosition{Whole32(latitude * 1e7), Whole32(longitude * 1e7), Whole32(elevation * 1000.0)};
}

GimbalMath::Vec3 Offset(const WirePosition& aircraft, const WirePosition& target)
{
    // Widened to 64 bits first, since the difference of two int32_t values can overflow.
    const double dLat = double(int64_t(target.latitude) - aircraft.latitude);
    const double dLon = double(int64_t(target.longitude) - aircraft.longitude);
    const double lat = aircraft.latitude / 1e7 * GimbalMath::kDegToRad;
    return GimbalMath::Vec3{dLat / 1e7 * kMetresPerDegree, std::cos(lat) * dLon / 1e7 * kMetresPerDegree,
                            double(int64_t(aircraft.altitude) - target.altitude) * 0.001};
}

Point FromTarget(const WirePosition& aircraft, const WirePosition& target, const GimbalMath::Attitude& camera,
                 double fieldOfView)
{
    const GimbalMath::Vec3 c = GimbalMath::ApplyTransposed(GimbalMath::Dcm(GimbalMath::FromAttitude(camera)),
                                                           Offset(aircraft, target));
    const double tanHalfWidth = std::tan(fieldOfView * 0.5 * GimbalMath::kDegToRad);
    const double aspect =
        std::tan(kHalfHeightDeg * GimbalMath::kDegToRad) / std::tan(kHalfWidthDeg * GimbalMath::kDegToRad);
    // At the default 46 degree field, c.y / c.x = tan(23 degrees) gives exactly the edge value,
    // 10000.
    const double h = Limited(c.y / c.x / tanHalfWidth * 10000.0);
    const double v = Limited(c.z / c.x / (tanHalfWidth * aspect) * 10000.0);
    // c.z grows downwards and the picture's y grows upwards, hence the sign change.
    if (c.x >= 0)
        return Point{float(h), float(-v)};
    return Point{float(-h), 0.0f};
}

}  // namespace ImagePosition
