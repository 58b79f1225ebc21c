#pragma once
#include <cstdint>

#include "wire/FlightItems.h"

// The FCS's view of one decoded sensor block, in plain units.
struct SensorReadout
{
    uint8_t gpsFix = 0, gpsValid = 0, satellites = 0;
    double pitch = 0, roll = 0, heading = 0;            // degrees
    double latitude = 0, longitude = 0, elevation = 0;  // degrees, metres
    double pitchRate = 0, rollRate = 0, headingRate = 0;
    double p = 0, q = 0, r = 0;                     // deg/s
    double velNorth = 0, velEast = 0, velDown = 0;  // m/s
    float quat[4] = {1, 0, 0, 0};
    double airspeedA = 0, airspeedB = 0;
    uint16_t rotorRpm[vkflight::wire::kRotorWords] = {};

    static SensorReadout decode(const uint8_t plain[vkflight::wire::kSensorBlockSize],
                                const uint8_t rotor[vkflight::wire::kRotorBlockSize]);
};
