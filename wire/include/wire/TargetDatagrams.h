#pragma once
// Byte layouts of the target plug-in's datagrams: what it receives on its own
// port and the position message / target record it sends. Shared by the
// plug-in, its tests and any peer that speaks to it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wire/ByteOrder.h"
#include "wire/ControlDatagram.h"

namespace TargetWire {

// Datagram type, first byte of every datagram received.
constexpr uint8_t kTypePathList = 1;
constexpr uint8_t kTypePathMode = 2;
constexpr uint8_t kTypePathModeAlt = 3;
constexpr uint8_t kTypeDrive = 4;
constexpr uint8_t kTypePlace = 5;
constexpr uint8_t kTypeShow = ControlDatagram::kShowTarget;

// Path list: type, uint32 count, then count points of 40 bytes.
constexpr size_t kPathCountOffset = 1;
constexpr size_t kPathHeaderSize = 5;
constexpr size_t kPathPointSize = 40;
constexpr uint32_t kMaxPathPoints = 99;
constexpr size_t kMaxPathListSize = kPathHeaderSize + kPathPointSize * kMaxPathPoints;

// Offsets inside one path point.
constexpr size_t kPointLatitude = 2;
constexpr size_t kPointLongitude = 10;
constexpr size_t kPointElevation = 18;
constexpr size_t kPointSpeed = 26;
constexpr size_t kPointHeading = 30;
constexpr uint16_t kMaxPointHeading = 360;

// Drive steps: type, int8 speed step, unused, int8 turn step, unused.
constexpr size_t kDriveSize = 5;
constexpr size_t kDriveSpeed = 1;
constexpr size_t kDriveTurn = 3;

// Show/hide: type, show flag.
constexpr size_t kShowSize = 2;
constexpr size_t kShowFlag = 1;

// Position message (22 bytes), sent alone to the ground station, and
// received after the type byte as a placement.
constexpr size_t kPositionSize = 22;
constexpr uint8_t kPositionMarker0 = 6;
constexpr uint8_t kPositionMarker1 = 17;
constexpr size_t kPosLatitude = 2;
constexpr size_t kPosLongitude = 6;
constexpr size_t kPosElevation = 10;
constexpr size_t kPosVelNorth = 14;
constexpr size_t kPosVelEast = 16;
constexpr size_t kPosVelDown = 18;
constexpr size_t kPosHeading = 20;
constexpr size_t kPlaceSize = 1 + kPositionSize;

// Target record for the gimbal plug-in: uint32 type word, then the position message.
constexpr uint32_t kTargetRecordType = 5;
constexpr size_t kTargetRecordSize = 4 + kPositionSize;

struct PathPoint
{
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    double elevation = 0;  // metres
    float speed = 0;       // metres per second towards the next point
    uint16_t heading = 0;  // degrees shown while travelling towards this point
};

struct PositionMessage
{
    int32_t latitude = 0;   // degrees x 1e7
    int32_t longitude = 0;  // degrees x 1e7
    int32_t elevation = 0;  // millimetres
    int16_t velNorth = 0;   // m/s x 100
    int16_t velEast = 0;
    int16_t velDown = 0;
    int16_t heading = 0;  // degrees x 10
};

// Heading a path point shows; values above 360 count as 0.
inline double PointHeading(uint16_t heading)
{
    return heading > kMaxPointHeading ? 0.0 : double(heading);
}

PathPoint DecodePathPoint(const uint8_t* p);
void EncodePathPoint(const PathPoint& point, uint8_t* p);
std::vector<uint8_t> EncodePathList(const std::vector<PathPoint>& points);

// Scales the values as the message carries them, dropping fractions.
PositionMessage MakePosition(double latitude, double longitude, double elevation, double velNorth,
                             double velEast, double velDown, double heading);
void EncodePosition(const PositionMessage& m, uint8_t* p);
PositionMessage DecodePosition(const uint8_t* p);
std::vector<uint8_t> EncodeTargetRecord(const PositionMessage& m);
std::vector<uint8_t> EncodePlacement(const PositionMessage& m);
std::vector<uint8_t> EncodeDrive(int8_t speedStep, int8_t turnStep);
std::vector<uint8_t> EncodeShow(uint8_t show);

}  // namespace TargetWire
