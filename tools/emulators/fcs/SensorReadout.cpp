/*
 * Converts the fixed-point fields of a deciphered sensor block, and the rotor words that come
 * separately, into a readout. It checks no ranges, so the caller must pass two complete blocks
 * that have already been verified.
 */
#include "SensorReadout.h"

using namespace vkflight::wire;

SensorReadout SensorReadout::decode(const uint8_t b[kSensorBlockSize], const uint8_t rotor[kRotorBlockSize])
{
    SensorReadout s;
    s.gpsFix = b[sen::kGpsFix];
    s.gpsValid = b[sen::kGpsValid];
    s.satellites = b[sen::kSatellites];
    // Angles and rates are in tenths: a raw -123 becomes -12.3 degrees.
    s.pitch = le::readI16(b + sen::kPitch) / 10.0;
    s.roll = le::readI16(b + sen::kRoll) / 10.0;
    s.heading = le::readI16(b + sen::kHeading) / 10.0;
    // Scaled by ten million: 501234567 becomes 50.1234567 degrees.
    s.latitude = le::readI32(b + sen::kLatitude) / 1e7;
    s.longitude = le::readI32(b + sen::kLongitude) / 1e7;
    s.elevation = le::readI32(b + sen::kElevationMm) / 1000.0;
    s.pitchRate = le::readI16(b + sen::kPitchRate) / 10.0;
    s.rollRate = le::readI16(b + sen::kRollRate) / 10.0;
    s.headingRate = le::readI16(b + sen::kHeadingRate) / 10.0;
    // Three 16-bit values in a row, hence the steps of 2 bytes; the velocities below are 32-bit
    // and step by 4.
    s.p = le::readI16(b + sen::kBodyRates) / 10.0;
    s.q = le::readI16(b + sen::kBodyRates + 2) / 10.0;
    s.r = le::readI16(b + sen::kBodyRates + 4) / 10.0;
    s.velNorth = le::readI32(b + sen::kVelocityNed) / 1000.0;
    s.velEast = le::readI32(b + sen::kVelocityNed + 4) / 1000.0;
    s.velDown = le::readI32(b + sen::kVelocityNed + 8) / 1000.0;
    for (int i = 0; i < 4; ++i)
        s.quat[i] = le::readF32(b + sen::kQuaternion + 4 * i);
    s.airspeedA = le::readI16(b + sen::kAirspeedA) / 100.0;
    s.airspeedB = le::readI16(b + sen::kAirspeedB) / 100.0;
    for (size_t i = 0; i < kRotorWords; ++i)
        s.rotorRpm[i] = le::readU16(rotor + 2 * i);
    return s;
}
