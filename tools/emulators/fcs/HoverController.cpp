/*
 * Turns one readout into four pulses in a cascade: altitude error gives a wanted climb rate, the
 * climb-rate error gives a common thrust, and attitude terms then shift it per motor. integral_
 * carries over between calls.
 */
#include "HoverController.h"

#include <algorithm>

void HoverController::update(const SensorReadout& s, double dt, uint16_t pulses[4])
{
    const Gains& g = gains_;
    // At 5 m too low, 5 * 0.8 = 4 is cut to 2 m/s.
    const double climb = std::clamp((target_ - s.elevation) * g.climbPerMetre, -g.maxClimb, g.maxClimb);
    const double climbError = climb - (-s.velDown);
    // The limit is 200 / 40 = 5, so this term adds at most 200 to the pulse.
    integral_ = std::clamp(integral_ + climbError * dt, -200.0 / g.integralGain, 200.0 / g.integralGain);
    const double thrust = g.hoverPulse + g.pulsePerClimb * climbError + g.integralGain * integral_;
    // Positive roll command raises the left side, positive pitch the nose, positive yaw turns the nose right.
    const double roll = -g.attitudeP * s.roll - g.attitudeD * s.p;
    const double pitch = -g.attitudeP * s.pitch - g.attitudeD * s.q;
    const double yaw = std::clamp(-g.yawD * s.r, -50.0, 50.0);
    const double mix[4] = {thrust - roll + pitch + yaw, thrust + roll - pitch + yaw,
                           thrust + roll + pitch - yaw, thrust - roll - pitch - yaw};
    for (int i = 0; i < 4; ++i)
        pulses[i] = uint16_t(std::clamp(mix[i], g.minPulse, g.maxPulse));
}
