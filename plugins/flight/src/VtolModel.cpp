#include "VtolModel.h"

#include <cstring>

#include "FlightDataRefs.h"
#include "RotorFilters.h"

namespace vkflight {

using namespace wire;

namespace {
constexpr int kLiftMotors = 4;
constexpr int kPusherEntry = 4;
constexpr float kPusherFullRpm = 7000.0f;
constexpr uint16_t kServoZeroPulse = 1900;
}  // namespace

float VtolModel::servoAngle(int servo, uint16_t pulse) {
  if (pulse <= kServoZeroPulse) return float(kServoZeroPulse - pulse) * 0.1f;
  return servo == 1 ? 0.0f : 90.0f;
}

void VtolModel::bind(SimAccess& s) {
  AircraftModel::bind(s);
  rotor_ = find(refs::kRotorSpeed);
  engineRunning_ = find(refs::kEngineRunning);
  aux_ = find(refs::kVtolAux);
  servo_ = find(refs::kVtolServo);
  surface1_ = find(refs::kSurface1);
  surface2_ = find(refs::kSurface2);
  surface3_ = find(refs::kSurface3);
}

void VtolModel::applySwitches(const uint8_t* switches) {
  AircraftModel::applySwitches(switches);
  const float off = 0.0f;
  if (engineFault()) {
    sim().setFloats(engineRunning_, &off, 0, 1);
    sim().setFloats(rotor_, &off, kPusherEntry, 1);
  }
  for (int m = 1; m <= kLiftMotors; ++m)
    if (motorFault(m)) sim().setFloats(rotor_, &off, m - 1, 1);
}

void VtolModel::fillRotorBlock(uint16_t* speeds) { rotorWordsChecked(rotor_, speeds, 0, int(kRotorWords), 0); }

void VtolModel::applyCommands(const uint8_t* block) {
  float v[5];
  for (int i = 0; i < kLiftMotors; ++i) {
    const int rpm = pulseToRpm(type(), pulse(block, cmd::kMotorPulse + 2 * size_t(i)));
    v[i] = motorFault(i + 1) ? 0.0f : float(rpm) * kRpmToRadPerSec;
  }
  v[4] = engineFault() ? 0.0f : ratio(block, cmd::kChannel4) * kPusherFullRpm * kRpmToRadPerSec;
  sim().setFloats(rotor_, v, 0, 5);
  if (rudderFault()) return;
  sim().setFloat(surface1_, ratio(block, cmd::kChannel1));
  sim().setFloat(surface2_, ratio(block, cmd::kChannel2));
  sim().setFloat(surface3_, ratio(block, cmd::kChannel3));
  const float zero[2] = {0.0f, 0.0f};
  sim().setFloats(aux_, zero, 0, 2);
  const float angles[2] = {servoAngle(1, pulse(block, cmd::kServoPulse)), servoAngle(2, pulse(block, cmd::kServoPulse + 2))};
  sim().setFloats(servo_, angles, 0, 2);
}

void VtolModel::applyCommand04(const uint8_t* bytes) { std::memcpy(command04_, bytes, sizeof command04_); }

}  // namespace vkflight
