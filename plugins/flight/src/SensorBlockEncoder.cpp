/*
 * Turns one simulator sample into the fixed-size sensor block. encode first derives attitude
 * rates, rotated vectors, airspeeds and scaled positions in double precision, then writes them as
 * integers through the saturating conversions; the quaternion goes out as floats. No state is kept
 * between calls.
 */
#include "SensorBlockEncoder.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vkflight {

using namespace wire;

namespace {
constexpr double kDegToRad = 0.017453292;
constexpr double kKnotsToMps = 0.514444;

// NaN is caught first because it fails both range tests and would reach the cast, which is
// undefined for it. The limits are compared as doubles, which is exact for 16-bit and 32-bit
// types. For int16_t, 123.7 gives 123, -0.9 gives 0 and 40000 gives 32767.
template <typename T> T saturate(double v)
{
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (v <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}

struct Mat3
{
    double m[3][3];
    void mul(const double v[3], double out[3]) const
    {
        for (int i = 0; i < 3; ++i)
            out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
    // Multiplies by the transpose, which for a rotation matrix is the inverse, so it undoes mul.
    void mulT(const double v[3], double out[3]) const
    {
        for (int i = 0; i < 3; ++i)
            out[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    }
};

// q must have unit length for the result to be a rotation; 1, 0, 0, 0 gives the identity.
Mat3 fromQuaternion(const float q[4])
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    return Mat3{{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                 {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                 {2 * (x * z - w * y), 2 * (w * x + y * z), 1 - 2 * (x * x + y * y)}}};
}
}  // namespace

int16_t SensorBlockEncoder::toI16(double v)
{
    return saturate<int16_t>(v);
}
int32_t SensorBlockEncoder::toI32(double v)
{
    return saturate<int32_t>(v);
}

void SensorBlockEncoder::encode(const SensorSample& s, const std::tm& t, bool gpsFault,
                                uint8_t out[kSensorBlockSize])
{
    std::memset(out, 0, kSensorBlockSize);
    const double th = s.theta * kDegToRad, ph = s.phi * kDegToRad;
    // Converts body rates into the rates of the pitch, roll and heading angles. With theta 0, phi
    // 90, q 10 and r 0, the turn appears as a heading rate of about 10 and almost no pitch rate.
    const double qs = s.q * std::sin(ph) + s.r * std::cos(ph);
    const double thetaRate = s.q * std::cos(ph) - s.r * std::sin(ph);
    const double phiRate = s.p + std::tan(th) * qs;
    const double cosTh = std::cos(th);
    // Guards the division at an exact zero only; close to vertical the quotient is merely huge and
    // toI16 limits it.
    const double psiRate = cosTh == 0.0 ? 0.0 : qs / cosTh;

    const Mat3 m = fromQuaternion(s.quat);
    const double rates[3] = {s.p, s.q, s.r};
    // Reorders the local axes into north, east, down, so a vz of -5 becomes 5 m/s north.
    const double vel[3] = {-double(s.vz), s.vx, -double(s.vy)};
    const double acc[3] = {-double(s.az), s.ax, -double(s.ay)};
    double ratesM[3], velB[3], accB[3];
    m.mul(rates, ratesM);
    // The transpose takes the north-east-down vectors into body axes, the opposite direction to
    // mul on the rates above.
    m.mulT(vel, velB);
    m.mulT(acc, accB);

    const double airA = s.airspeedA < 0 ? 0.0 : double(s.airspeedA);
    const double airB = s.airspeedBKnots < 0 ? 0.0 : s.airspeedBKnots * kKnotsToMps;
    // Uses the airspeed already clamped at zero, since squaring would turn a negative reading into
    // a positive pressure. A density of 1.225 at 20 m/s gives 245 Pa.
    const double dynPressure = 0.5 * s.density * airA * airA;

    const int32_t lat = toI32(s.latitude * 1e7);
    const int32_t lon = toI32(s.longitude * 1e7);
    const int32_t elevMm = toI32(s.elevation * 1000.0);
    // Adding in double keeps the offset from overflowing an int32_t; the sum then saturates.
    const int32_t elevOffset = toI32(double(elevMm) + sen::kElevationOffsetMm);

    // A GPS fault zeroes the fix code, the valid flag and the satellite count; position and
    // velocity are still written.
    out[sen::kGpsFix] = gpsFault ? 0 : sen::kFixCode;
    le::writeI16(out + sen::kPitch, toI16(s.theta * 10.0));
    le::writeI16(out + sen::kRoll, toI16(s.phi * 10.0));
    le::writeI16(out + sen::kHeading, toI16(s.psi * 10.0));
    le::writeI32(out + sen::kLatitude, lat);
    le::writeI32(out + sen::kLongitude, lon);
    le::writeI32(out + sen::kElevation, elevOffset);
    le::writeI16(out + sen::kPitchRate, toI16(thetaRate * 10.0));
    le::writeI16(out + sen::kRollRate, toI16(phiRate * 10.0));
    le::writeI16(out + sen::kHeadingRate, toI16(psiRate * 10.0));
    for (int i = 0; i < 3; ++i) {
        // Strides follow the field widths, 2 bytes for 16-bit and 4 for 32-bit values. Velocities
        // are stored in mm/s and accelerations in cm/s^2.
        le::writeI16(out + sen::kBodyRates + 2 * i, toI16(rates[i] * 10.0));
        le::writeI32(out + sen::kVelocityNed + 4 * i, toI32(vel[i] * 1000.0));
        le::writeI16(out + sen::kRatesRotated + 2 * i, toI16(ratesM[i] * 10.0));
        le::writeI32(out + sen::kVelocityBody + 4 * i, toI32(velB[i] * 1000.0));
        le::writeI16(out + sen::kAccelNed + 2 * i, toI16(acc[i] * 100.0));
        le::writeI16(out + sen::kAccelBody + 2 * i, toI16(accB[i] * 100.0));
    }
    for (int i = 0; i < 4; ++i)
        le::writeF32(out + sen::kQuaternion + 4 * i, s.quat[i]);
    le::writeI16(out + sen::kAirspeedA, toI16(airA * 100.0));
    le::writeI16(out + sen::kAirspeedB, toI16(airB * 100.0));
    le::writeI16(out + sen::kDynamicPressure, toI16(dynPressure));
    le::writeI32(out + sen::kElevation2, elevOffset);
    le::writeI32(out + sen::kDensity, toI32(s.density * 1000.0));
    le::writeI32(out + sen::kLatitude2, lat);
    le::writeI32(out + sen::kLongitude2, lon);
    le::writeI32(out + sen::kElevationMm, elevMm);
    out[sen::kGpsValid] = gpsFault ? 0 : 1;
    out[sen::kFixed116] = sen::kFixed116Value;
    out[sen::kSatellites] = gpsFault ? 0 : sen::kSatelliteCount;
    out[sen::kSecond] = uint8_t(t.tm_sec);
    out[sen::kMinute] = uint8_t(t.tm_min);
    out[sen::kHour] = uint8_t(t.tm_hour);
    out[sen::kDay] = uint8_t(t.tm_mday);
    out[sen::kMonth] = uint8_t(t.tm_mon + 1);
    // tm_year counts from 1900, so 2024 is stored as 124 + 1900 - 2010 = 14.
    out[sen::kYear] = uint8_t(t.tm_year + 1900 - 2010);
}

}  // namespace vkflight
