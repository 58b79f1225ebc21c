/*
 * Converts gimbal and tracker records between structs and fixed byte layouts. Decoders check the
 * length and the identifying bytes before they write, so a failed decode leaves the output
 * untouched. Encoders start from a zeroed array, so bytes they do not set go out as 0. Multi-byte
 * fields are little-endian except the two angles of the tracker command, which are big-endian.
 */
#include "wire/GimbalRecords.h"

#include <cmath>

namespace GimbalRecords {

namespace {

// Low 16 bits of the whole part; NaN and values beyond 32 bits saturate
// instead of being undefined.
uint16_t Low16(double v)
{
    if (std::isnan(v))
        return 0;
    // Saturation is at 32 bits, not 16, so huge positive values give 0xFFFF and huge negative ones
    // give 0.
    if (v >= 2147483647.0)
        return uint16_t(uint32_t(INT32_MAX));
    if (v <= -2147483648.0)
        return uint16_t(uint32_t(INT32_MIN));
    // Truncates towards zero, then wraps: 70000.9 becomes 70000 and then 4464, while -1.5 becomes
    // -1 and then 65535.
    return uint16_t(uint32_t(int32_t(v)));
}

// Same low bits read as signed, so a scaled value of 40000 comes out as -25536.
int16_t Low16Signed(double v)
{
    return int16_t(Low16(v));
}

}  // namespace

bool TypeOf(const uint8_t* data, int length, uint32_t* type)
{
    if (data == nullptr || length < int(kTypeWordSize))
        return false;
    *type = le::readU32(data);
    return true;
}

bool DecodeCommand(const uint8_t* data, int length, Command* out)
{
    uint32_t type = 0;
    // TypeOf runs first because it fills type. Longer datagrams are accepted and their extra bytes
    // ignored.
    if (!TypeOf(data, length, &type) || type != kTypeCommand || length < int(kCommandSize))
        return false;
    out->a = le::readI16(data + kCommandA);
    out->b = le::readI16(data + kCommandB);
    out->mode = data[kCommandMode];
    out->enable = data[kCommandEnable];
    out->zoom = data[kCommandZoom];
    return true;
}

bool DecodeTrackerReport(const uint8_t* data, int length, TrackerReport* out)
{
    uint32_t type = 0;
    if (!TypeOf(data, length, &type) || type != kTypeTrackerReport || length < int(kTrackerReportSize))
        return false;
    out->state = data[kReportState];
    out->x = le::readI16(data + kReportX);
    out->y = le::readI16(data + kReportY);
    return true;
}

std::array<uint8_t, kCommandSize> EncodeCommand(const Command& c)
{
    std::array<uint8_t, kCommandSize> out{};
    le::writeU32(&out[0], kTypeCommand);
    le::writeI16(&out[kCommandA], c.a);
    le::writeI16(&out[kCommandB], c.b);
    out[kCommandMode] = c.mode;
    out[kCommandEnable] = c.enable;
    out[kCommandZoom] = c.zoom;
    return out;
}

std::array<uint8_t, kTrackerReportSize> EncodeTrackerReport(const TrackerReport& r)
{
    std::array<uint8_t, kTrackerReportSize> out{};
    le::writeU32(&out[0], kTypeTrackerReport);
    out[kReportState] = r.state;
    le::writeI16(&out[kReportX], r.x);
    le::writeI16(&out[kReportY], r.y);
    return out;
}

std::array<uint8_t, kTrackerCommandSize> EncodeTrackerCommand(const TrackerCommand& c)
{
    std::array<uint8_t, kTrackerCommandSize> out{};
    out[0] = kTrackerCommandByte0;
    out[kTcCommand] = c.command;
    out[2] = 0;
    out[3] = kTrackerCommandByte3;
    // The angles in double: 359.9f x 65536 / 360 must keep its fraction until it is dropped.
    be::writeU16(&out[kTcYaw], Low16(double(c.yaw) * 65536.0 / 360.0));
    // A full turn is 65536 units: a pitch of -90 degrees is sent as -16384, while the unsigned yaw
    // sends 270 degrees as 49152.
    be::writeI16(&out[kTcPitch], Low16Signed(double(c.pitch) * 65536.0 / 360.0));
    // Maps 10000 to 960 here and to 540 on the next line. The product is formed in 32 bits because
    // it would overflow 16, and the division drops fractions towards zero.
    le::writeI16(&out[kTcX], int16_t(int32_t(c.a) * 1920 / 20000));
    le::writeI16(&out[kTcY], int16_t(int32_t(c.b) * 1080 / 20000));
    le::writeI16(&out[kTcFov], c.fovTenths);
    return out;
}

std::array<uint8_t, kStatusSize> EncodeStatus(const Status& s)
{
    std::array<uint8_t, kStatusSize> out{};
    out[kStFlag] = s.trackingFlag;
    // Scaled in double, so 359.9f gives 3598 rather than a float-rounded 3599.
    le::writeI16(&out[kStYaw], Low16Signed(double(s.yaw) * 10.0));
    le::writeI16(&out[kStRateZ], Low16Signed(double(s.rateZ) * 100.0));
    le::writeI16(&out[kStPitch], Low16Signed(double(s.pitch) * 10.0));
    le::writeI16(&out[kStRateY], Low16Signed(double(s.rateY) * 100.0));
    // A status carries no type word, so these two markers are what DecodeStatus recognises it by.
    out[kStMarker0] = kStatusMarker0;
    out[kStMarker1] = kStatusMarker1;
    le::writeI16(&out[kStRateX], Low16Signed(double(s.rateX) * 100.0));
    return out;
}

bool DecodeStatus(const uint8_t* data, int length, StatusWords* out)
{
    if (data == nullptr || length < int(kStatusSize))
        return false;
    if (data[kStMarker0] != kStatusMarker0 || data[kStMarker1] != kStatusMarker1)
        return false;
    // Values stay in their scaled units, so a yaw of 3598 means 359.8 degrees.
    out->trackingFlag = data[kStFlag];
    out->yawTenths = le::readI16(data + kStYaw);
    out->rateZ = le::readI16(data + kStRateZ);
    out->pitchTenths = le::readI16(data + kStPitch);
    out->rateY = le::readI16(data + kStRateY);
    out->rateX = le::readI16(data + kStRateX);
    return true;
}

bool DecodeTrackerCommand(const uint8_t* data, int length, TrackerCommandWords* out)
{
    if (data == nullptr || length < int(kTrackerCommandSize))
        return false;
    // Byte 2 is not tested here, whereas isTrackerCommand also requires it to be 0 and the length
    // to be exact.
    if (data[0] != kTrackerCommandByte0 || data[3] != kTrackerCommandByte3)
        return false;
    out->command = data[kTcCommand];
    out->yaw = be::readU16(data + kTcYaw);
    out->pitch = be::readI16(data + kTcPitch);
    out->x = le::readI16(data + kTcX);
    out->y = le::readI16(data + kTcY);
    out->fovTenths = le::readI16(data + kTcFov);
    return true;
}

uint8_t TrackerCommandForMode(uint8_t mode)
{
    switch (mode) {
    case kModeLockCentre:
        return kTrackerLockCentre;
    case kModeRelease:
        return kTrackerRelease;
    case kModeLockAtPosition:
        return kTrackerLockAtPosition;
    // Any other mode value, known or not, asks nothing of the tracker.
    default:
        return kTrackerNone;
    }
}

}  // namespace GimbalRecords
