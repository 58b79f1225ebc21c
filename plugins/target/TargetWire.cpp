/*
 * Turns path points, positions and commands into byte messages, and the first two back again.
 * Encoder and decoder share the same named offsets, so the two sides must change together.
 * MakePosition scales physical values to integers first; EncodePosition's layout is then reused in
 * the target record and the placement. The decoders read a fixed layout without a length, so the
 * caller must have checked the size.
 */
#include "TargetWire.h"

namespace TargetWire {

namespace {

// Whole part of a scaled value; out-of-range values saturate instead of being undefined.
int32_t Whole32(double v) {
    // NaN is the one value unequal to itself; converting it to an integer would be undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    // Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    return int32_t(v);
}

// Low 16 bits of the whole part, as the message's int16 fields carry it.
int16_t Low16(double v) { return int16_t(uint16_t(uint32_t(Whole32(v)))); }

}  // namespace

PathPoint DecodePathPoint(const uint8_t* p) {
    PathPoint point;
    point.latitude = GetF64(p + kPointLatitude);
    point.longitude = GetF64(p + kPointLongitude);
    point.elevation = GetF64(p + kPointElevation);
    point.speed = GetF32(p + kPointSpeed);
    point.heading = GetU16(p + kPointHeading);
    return point;
}

void EncodePathPoint(const PathPoint& point, uint8_t* p) {
    // Bytes that no field covers go out as 0.
    std::memset(p, 0, kPathPointSize);
    PutF64(p + kPointLatitude, point.latitude);
    PutF64(p + kPointLongitude, point.longitude);
    PutF64(p + kPointElevation, point.elevation);
    PutF32(p + kPointSpeed, point.speed);
    PutU16(p + kPointHeading, point.heading);
}

std::vector<uint8_t> EncodePathList(const std::vector<PathPoint>& points) {
    // An empty list gives the header alone, with count 0.
    std::vector<uint8_t> out(kPathHeaderSize + kPathPointSize * points.size());
    out[0] = kTypePathList;
    PutU32(&out[kPathCountOffset], uint32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        EncodePathPoint(points[i], &out[kPathHeaderSize + kPathPointSize * i]);
    return out;
}

PositionMessage MakePosition(double latitude, double longitude, double elevation, double velNorth,
                             double velEast, double velDown, double heading) {
    PositionMessage m;
    // Degrees become steps of 1e-7: 47.5 gives 475000000, and even 180 fits in 32 bits.
    m.latitude = Whole32(latitude * 1e7);
    m.longitude = Whole32(longitude * 1e7);
    m.elevation = Whole32(elevation * 1000.0);
    // Only 16 bits go out, so 2.5 m/s gives 250, while 400 m/s wraps to -25536.
    m.velNorth = Low16(velNorth * 100.0);
    m.velEast = Low16(velEast * 100.0);
    m.velDown = Low16(velDown * 100.0);
    m.heading = Low16(heading * 10.0);
    return m;
}

void EncodePosition(const PositionMessage& m, uint8_t* p) {
    p[0] = kPositionMarker0;
    p[1] = kPositionMarker1;
    PutI32(p + kPosLatitude, m.latitude);
    PutI32(p + kPosLongitude, m.longitude);
    PutI32(p + kPosElevation, m.elevation);
    PutI16(p + kPosVelNorth, m.velNorth);
    PutI16(p + kPosVelEast, m.velEast);
    PutI16(p + kPosVelDown, m.velDown);
    PutI16(p + kPosHeading, m.heading);
}

PositionMessage DecodePosition(const uint8_t* p) {
    PositionMessage m;
    m.latitude = GetI32(p + kPosLatitude);
    m.longitude = GetI32(p + kPosLongitude);
    m.elevation = GetI32(p + kPosElevation);
    m.velNorth = GetI16(p + kPosVelNorth);
    m.velEast = GetI16(p + kPosVelEast);
    m.velDown = GetI16(p + kPosVelDown);
    m.heading = GetI16(p + kPosHeading);
    return m;
}

std::vector<uint8_t> EncodeTargetRecord(const PositionMessage& m) {
    std::vector<uint8_t> out(kTargetRecordSize);
    PutU32(&out[0], kTargetRecordType);
    // The record type fills the first four bytes, so the position starts at offset 4.
    EncodePosition(m, &out[4]);
    return out;
}

std::vector<uint8_t> EncodePlacement(const PositionMessage& m) {
    std::vector<uint8_t> out(kPlaceSize);
    out[0] = kTypePlace;
    // Offset 1 follows the type byte and is where the inbox starts decoding.
    EncodePosition(m, &out[1]);
    return out;
}

std::vector<uint8_t> EncodeDrive(int8_t speedStep, int8_t turnStep) {
    std::vector<uint8_t> out(kDriveSize, 0);
    out[0] = kTypeDrive;
    // The cast keeps the bits: -1 travels as 255 and the inbox reads it back as -1.
    out[kDriveSpeed] = uint8_t(speedStep);
    out[kDriveTurn] = uint8_t(turnStep);
    return out;
}

// The braces list the two bytes themselves, type and flag; the inbox takes a non-zero flag as
// shown.
std::vector<uint8_t> EncodeShow(uint8_t show) { return {kTypeShow, show}; }

}  // namespace TargetWire
