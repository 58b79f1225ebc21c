/*
 * Encodes and decodes the target plug-in's datagrams. The functions taking a raw pointer check
 * neither its length nor any marker, so the caller must supply a whole point or position message.
 * The same 22-byte position message is reused behind a four-byte type word in a target record and
 * behind a one-byte type in a placement.
 */
#include "wire/TargetDatagrams.h"

namespace TargetWire {

namespace {

// Whole part of a scaled value; out-of-range values saturate instead of being undefined.
int32_t Whole32(double v)
{
    // Only NaN differs from itself. It would pass both range tests below and reach the cast, where
    // the result is undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// Low 16 bits of the whole part, as the message's int16 fields carry it.
int16_t Low16(double v)
{
    // Wraps rather than saturates at 16 bits: 350 m/s scales to 35000 and is carried as -30536.
    return int16_t(uint16_t(uint32_t(Whole32(v))));
}

}  // namespace

PathPoint DecodePathPoint(const uint8_t* p)
{
    PathPoint point;
    point.latitude = le::readF64(p + kPointLatitude);
    point.longitude = le::readF64(p + kPointLongitude);
    point.elevation = le::readF64(p + kPointElevation);
    point.speed = le::readF32(p + kPointSpeed);
    // Kept as received, even above 360; PointHeading is what turns such values into 0.
    point.heading = le::readU16(p + kPointHeading);
    return point;
}

void EncodePathPoint(const PathPoint& point, uint8_t* p)
{
    // Clears bytes 0, 1 and 32 to 39, which no field below fills.
    std::memset(p, 0, kPathPointSize);
    le::writeF64(p + kPointLatitude, point.latitude);
    le::writeF64(p + kPointLongitude, point.longitude);
    le::writeF64(p + kPointElevation, point.elevation);
    le::writeF32(p + kPointSpeed, point.speed);
    le::writeU16(p + kPointHeading, point.heading);
}

std::vector<uint8_t> EncodePathList(const std::vector<PathPoint>& points)
{
    // Two points take 85 bytes, and an empty list is just the 5-byte header with a count of 0.
    std::vector<uint8_t> out(kPathHeaderSize + kPathPointSize * points.size());
    out[0] = kTypePathList;
    le::writeU32(&out[kPathCountOffset], uint32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        EncodePathPoint(points[i], &out[kPathHeaderSize + kPathPointSize * i]);
    return out;
}

PositionMessage MakePosition(double latitude, double longitude, double elevation, double velNorth,
                             double velEast, double velDown, double heading)
{
    PositionMessage m;
    // 47.5 degrees becomes 475000000; even 180 degrees gives 1800000000, which still fits in 32
    // bits.
    m.latitude = Whole32(latitude * 1e7);
    m.longitude = Whole32(longitude * 1e7);
    m.elevation = Whole32(elevation * 1000.0);
    m.velNorth = Low16(velNorth * 100.0);
    m.velEast = Low16(velEast * 100.0);
    m.velDown = Low16(velDown * 100.0);
    m.heading = Low16(heading * 10.0);
    return m;
}

void EncodePosition(const PositionMessage& m, uint8_t* p)
{
    p[0] = kPositionMarker0;
    p[1] = kPositionMarker1;
    le::writeI32(p + kPosLatitude, m.latitude);
    le::writeI32(p + kPosLongitude, m.longitude);
    le::writeI32(p + kPosElevation, m.elevation);
    le::writeI16(p + kPosVelNorth, m.velNorth);
    le::writeI16(p + kPosVelEast, m.velEast);
    le::writeI16(p + kPosVelDown, m.velDown);
    le::writeI16(p + kPosHeading, m.heading);
}

PositionMessage DecodePosition(const uint8_t* p)
{
    PositionMessage m;
    // The marker bytes are skipped, and for a placement p must already point past the type byte.
    m.latitude = le::readI32(p + kPosLatitude);
    m.longitude = le::readI32(p + kPosLongitude);
    m.elevation = le::readI32(p + kPosElevation);
    m.velNorth = le::readI16(p + kPosVelNorth);
    m.velEast = le::readI16(p + kPosVelEast);
    m.velDown = le::readI16(p + kPosVelDown);
    m.heading = le::readI16(p + kPosHeading);
    return m;
}

std::vector<uint8_t> EncodeTargetRecord(const PositionMessage& m)
{
    std::vector<uint8_t> out(kTargetRecordSize);
    le::writeU32(&out[0], kTargetRecordType);
    EncodePosition(m, &out[4]);
    return out;
}

std::vector<uint8_t> EncodePlacement(const PositionMessage& m)
{
    std::vector<uint8_t> out(kPlaceSize);
    out[0] = kTypePlace;
    EncodePosition(m, &out[1]);
    return out;
}

std::vector<uint8_t> EncodeDrive(int8_t speedStep, int8_t turnStep)
{
    std::vector<uint8_t> out(kDriveSize, 0);
    out[0] = kTypeDrive;
    // Negative steps travel as two's complement, so -1 is sent as 0xFF; the unused bytes stay 0.
    out[kDriveSpeed] = uint8_t(speedStep);
    out[kDriveTurn] = uint8_t(turnStep);
    return out;
}

std::vector<uint8_t> EncodeShow(uint8_t show)
{
    return {kTypeShow, show};
}

}  // namespace TargetWire
