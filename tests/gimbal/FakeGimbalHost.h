#pragma once
// A simulator and network for the camera step alone: a clock the test
// advances, an aircraft it places, flat-earth coordinates and recorded datagrams.

#include <cmath>
#include <string>
#include <vector>

#include "GimbalHost.h"
#include "ImagePosition.h"

class FakeGimbalHost : public GimbalHost
{
public:
    static constexpr double kLat0 = 30.0, kLon0 = 120.0;

    double now = 0;
    AircraftState aircraft;
    std::vector<std::vector<uint8_t>> tracker, status;
    std::vector<std::string> traces;

    double Now() override { return now; }
    AircraftState Aircraft() override { return aircraft; }
    void LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                      double* elevation) override
    {
        *latitude = kLat0 - z / ImagePosition::kMetresPerDegree;
        *longitude = kLon0 + x / (ImagePosition::kMetresPerDegree * std::cos(kLat0 * M_PI / 180));
        *elevation = y;
    }
    void SendTracker(const uint8_t* data, int length) override { tracker.emplace_back(data, data + length); }
    void SendStatus(const uint8_t* data, int length) override { status.emplace_back(data, data + length); }
    void Trace(const char* line) override { traces.emplace_back(line); }
};
