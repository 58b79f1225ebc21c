#include "MultirotorModel.h"

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

void FilteredRotors::setWindow(int w) {
  for (auto& a : average_) a.setWindow(w);
}

void FilteredRotors::compute(const AircraftModel& model, const uint8_t* block, int motors, float* out) {
  for (int i = 0; i < motors; ++i) {
    const int rpm = pulseToRpm(model.type(), AircraftModel::pulse(block, cmd::kMotorPulse + 2 * size_t(i)));
    const float lagged = lag_[i].step(float(rpm)) * kRpmToRadPerSec;
    out[i] = model.motorFault(i + 1) ? 0.0f : average_[i].push(lagged);
  }
}

void MultirotorModel::bind(SimAccess& s) {
  AircraftModel::bind(s);
  rotor_ = find(refs::kRotorSpeed);
}

void MultirotorModel::applySwitches(const uint8_t* switches) {
  AircraftModel::applySwitches(switches);
  stopFaultyMotors(rotor_, int(cmd::kMotorCount));
}

void MultirotorModel::fillRotorBlock(uint16_t* speeds) { rotorWordsTruncated(rotor_, speeds); }

void MultirotorModel::applyCommands(const uint8_t* block) {
  float speeds[cmd::kMotorCount];
  rotors_.compute(*this, block, int(cmd::kMotorCount), speeds);
  sim().setFloats(rotor_, speeds, 0, int(cmd::kMotorCount));
}

void MultirotorModel::applySmoothing(const uint8_t* window) { rotors_.setWindow(window[0]); }

}  // namespace vkflight
