#pragma once

namespace vkflight {

// The simulator values one sensor block is made from, in the simulator's units.
struct SensorSample
{
    float theta = 0, phi = 0, psi = 0;   // degrees
    float p = 0, q = 0, r = 0;           // body rates, degrees per second
    float vx = 0, vy = 0, vz = 0;        // local frame, m/s (north = -vz, east = vx, down = -vy)
    float ax = 0, ay = 0, az = 0;        // local frame, m/s^2
    float quat[4] = {1, 0, 0, 0};        // w, x, y, z
    double latitude = 0, longitude = 0;  // degrees
    double elevation = 0;                // metres
    float airspeedA = 0;                 // m/s
    float airspeedBKnots = 0;
    float density = 0;  // kg/m^3
};

}  // namespace vkflight
