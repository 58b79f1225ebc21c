#pragma once
// What the camera step needs from the simulator and the network: the time,
// the aircraft, coordinate conversion, the two senders and the trace line.
// The plug-in implements it over the SDK and its endpoint; tests with fakes.

#include <cstdint>

struct AircraftState
{
    double x = 0, y = 0, z = 0;              // local metres (x east, y up, z south)
    float pitch = 0, roll = 0, heading = 0;  // theta, phi, psi, degrees
    float p = 0, q = 0, r = 0;               // body roll, pitch, yaw rates, degrees per second
};

class GimbalHost
{
public:
    virtual ~GimbalHost() = default;
    // Seconds since the simulator started.
    virtual double Now() = 0;
    virtual AircraftState Aircraft() = 0;
    virtual void LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                              double* elevation) = 0;
    virtual void SendTracker(const uint8_t* data, int length) = 0;
    virtual void SendStatus(const uint8_t* data, int length) = 0;
    virtual void Trace(const char* line) = 0;
    // The simulator's horizontal field of view at zoom 1, degrees, read each
    // frame; 46 where the simulator does not publish it.
    virtual float BaseFieldOfView() { return 46.0f; }
};
