#pragma once
// Where the target appears in the gimbal camera's picture, as the tracker
// board reports it: x right, y up, +-10000 at the picture's edges.

#include <cstdint>

#include "GimbalMath.h"
#include "wire/GimbalRecords.h"

namespace ImagePosition {

constexpr double kMetresPerDegree = 111194.9965430368;
constexpr double kHalfWidthDeg = 23.0;  // a 46 x 26 degree picture at the kit's 46 degrees
constexpr double kHalfHeightDeg = 13.0;
constexpr double kLimit = 10000.0;

struct Point
{
    float x = 0;
    float y = 0;
};

// World position as the wire carries it: degrees x 1e7 and millimetres.
struct WirePosition
{
    int32_t latitude = 0;
    int32_t longitude = 0;
    int32_t altitude = 0;
};

// Tracker-board mode: pixel offsets of a 1920 x 1080 picture, not limited.
Point FromReport(const GimbalRecords::TrackerReport& report);

// World position (degrees, metres) scaled as the wire carries it, fractions dropped.
WirePosition ToWire(double latitude, double longitude, double elevation);

// The target's offset from the aircraft in north-east-down metres.
GimbalMath::Vec3 Offset(const WirePosition& aircraft, const WirePosition& target);

// Target mode: the target seen from a camera with this world attitude and
// horizontal field of view (degrees; the picture keeps the 46 x 26 aspect). A
// target behind the camera gives (-h, 0); a target on the camera itself (0, 0).
Point FromTarget(const WirePosition& aircraft, const WirePosition& target, const GimbalMath::Attitude& camera,
                 double fieldOfView = 2 * kHalfWidthDeg);

}  // namespace ImagePosition
