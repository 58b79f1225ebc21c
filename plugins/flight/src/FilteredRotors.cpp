/*
 * Each compute call advances the per-motor filters by one step, so its results depend on earlier
 * calls.
 */
#include "FilteredRotors.h"

namespace vkflight {

using namespace wire;

void FilteredRotors::setWindow(int w)
{
    for (auto& a : average_)
        a.setWindow(w);
}

void FilteredRotors::compute(const AircraftModel& model, const uint8_t* block, int motors, float* out)
{
    for (int i = 0; i < motors; ++i) {
        const int rpm =
            pulseToRpm(model.type(), AircraftModel::pulse(block, cmd::kMotorPulse + 2 * size_t(i)));
        const float lagged = lag_[i].step(float(rpm)) * kRpmToRadPerSec;
        // During a fault the lag filter still steps, but the average receives no sample.
        out[i] = model.motorFault(i + 1) ? 0.0f : average_[i].push(lagged);
    }
}

}  // namespace vkflight
