#include "QuadPlaneModel.h"

#include "FlightDataRefs.h"
#include "RotorFilters.h"

namespace vkflight {

using namespace wire;

namespace {
constexpr int kLiftMotors = 4;
constexpr int kPusherEntry = 4;  // the pusher drives entries 4 and 5
constexpr float kPusherFullRpm = 7000.0f;
}  // namespace

void QuadPlaneModel::bind(SimAccess& s) {
  AircraftModel::bind(s);
  rotor_ = find(refs::kRotorSpeed);
  engineRunning_ = find(refs::kEngineRunning);
  surface1_ = find(refs::kSurface1);
  surface2_ = find(refs::kSurface2);
  surface3_ = find(refs::kSurface3);
}

void QuadPlaneModel::applySwitches(const uint8_t* switches) {
  AircraftModel::applySwitches(switches);
  const float off = 0.0f;
  if (engineFault()) {
    sim().setFloats(engineRunning_, &off, 0, 1);
    const float stopped[2] = {0.0f, 0.0f};
    sim().setFloats(rotor_, stopped, kPusherEntry, 2);
  }
  for (int m = 1; m <= kLiftMotors; ++m)
    if (motorFault(m)) sim().setFloats(rotor_, &off, m - 1, 1);
}

// Only the pusher is reported, in words 0 and 1.
void QuadPlaneModel::fillRotorBlock(uint16_t* speeds) {
  rotorWordsChecked(rotor_, speeds, 4, 1, 0);
  speeds[1] = speeds[0];
}

void QuadPlaneModel::applyCommands(const uint8_t* block) {
  float v[6];
  for (int i = 0; i < kLiftMotors; ++i) {
    const int rpm = pulseToRpm(type(), pulse(block, cmd::kMotorPulse + 2 * size_t(i)));
    v[i] = motorFault(i + 1) ? 0.0f : float(rpm) * kRpmToRadPerSec;
  }
  const float pusher = engineFault() ? 0.0f : ratio(block, cmd::kChannel4) * kPusherFullRpm * kRpmToRadPerSec;
  v[4] = v[5] = pusher;
  sim().setFloats(rotor_, v, 0, 6);
  if (rudderFault()) return;
  sim().setFloat(surface1_, ratio(block, cmd::kChannel1));
  sim().setFloat(surface2_, ratio(block, cmd::kChannel2));
  sim().setFloat(surface3_, ratio(block, cmd::kChannel3));
}

}  // namespace vkflight
