#include "SensorReadout.h"

using namespace vkflight::wire;

SensorReadout SensorReadout::decode(const uint8_t b[kSensorBlockSize], const uint8_t rotor[kRotorBlockSize]) {
  SensorReadout s;
  s.gpsFix = b[sen::kGpsFix];
  s.gpsValid = b[sen::kGpsValid];
  s.satellites = b[sen::kSatellites];
  s.pitch = getI16(b + sen::kPitch) / 10.0;
  s.roll = getI16(b + sen::kRoll) / 10.0;
  s.heading = getI16(b + sen::kHeading) / 10.0;
  s.latitude = getI32(b + sen::kLatitude) / 1e7;
  s.longitude = getI32(b + sen::kLongitude) / 1e7;
  s.elevation = getI32(b + sen::kElevationMm) / 1000.0;
  s.pitchRate = getI16(b + sen::kPitchRate) / 10.0;
  s.rollRate = getI16(b + sen::kRollRate) / 10.0;
  s.headingRate = getI16(b + sen::kHeadingRate) / 10.0;
  s.p = getI16(b + sen::kBodyRates) / 10.0;
  s.q = getI16(b + sen::kBodyRates + 2) / 10.0;
  s.r = getI16(b + sen::kBodyRates + 4) / 10.0;
  s.velNorth = getI32(b + sen::kVelocityNed) / 1000.0;
  s.velEast = getI32(b + sen::kVelocityNed + 4) / 1000.0;
  s.velDown = getI32(b + sen::kVelocityNed + 8) / 1000.0;
  for (int i = 0; i < 4; ++i) s.quat[i] = getF32(b + sen::kQuaternion + 4 * i);
  s.airspeedA = getI16(b + sen::kAirspeedA) / 100.0;
  s.airspeedB = getI16(b + sen::kAirspeedB) / 100.0;
  for (size_t i = 0; i < kRotorWords; ++i) s.rotorRpm[i] = getU16(rotor + 2 * i);
  return s;
}
