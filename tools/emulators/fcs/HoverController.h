#pragma once
#include <cstdint>

#include "SensorReadout.h"

// Flies a quad-X multirotor (type 2) to a set altitude from the decoded sensor
// block alone: altitude -> climb rate -> pulse, with roll, pitch and yaw-rate
// damping through the motor mix. Rotor order: 0 front-right and 1 rear-left
// turn one way, 2 front-left and 3 rear-right the other.
class HoverController
{
public:
    struct Gains
    {
        double hoverPulse = 1524;    // pulse that roughly holds the weight
        double climbPerMetre = 0.8;  // (m/s) per metre of altitude error
        double maxClimb = 2.0;       // m/s
        double pulsePerClimb = 120;  // pulse per (m/s) of climb-rate error
        double integralGain = 40;    // pulse per (m/s)·s
        double attitudeP = 2.0;      // pulse per degree
        double attitudeD = 0.5;      // pulse per deg/s
        double yawD = 0.4;           // pulse per deg/s
        double minPulse = 1100, maxPulse = 1950;
    };

    HoverController() = default;
    explicit HoverController(const Gains& g)
        : gains_(g)
    {
    }
    void setTarget(double altitudeMetres) { target_ = altitudeMetres; }
    double target() const { return target_; }
    void reset() { integral_ = 0; }
    // Pulses for motors 1..4, for a step of dt seconds since the last call.
    void update(const SensorReadout& s, double dt, uint16_t pulses[4]);

private:
    Gains gains_;
    double target_ = 10.0;
    double integral_ = 0;
};
