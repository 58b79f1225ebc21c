#pragma once
#include <cstdint>

#include "AircraftModel.h"
#include "RotorFilters.h"

namespace vkflight {

// Filtered rotor speeds shared by the multirotor and the tilt-rotor: target RPM
// from the pulse, lag filter, rad/s, moving average; faulty motors 0.
class FilteredRotors
{
public:
    void setWindow(int w);
    // Computes `motors` speeds from the pulses at cmd::kMotorPulse into out.
    void compute(const AircraftModel& model, const uint8_t* block, int motors, float* out);
    const MovingAverage& average(int i) const { return average_[i]; }
    const LagFilter& lag(int i) const { return lag_[i]; }

private:
    LagFilter lag_[wire::cmd::kMotorCount];
    MovingAverage average_[wire::cmd::kMotorCount];
};

}  // namespace vkflight
