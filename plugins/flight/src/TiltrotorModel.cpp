/*
 * Maps six servo pulses onto two tilt arrays and computes four filtered rotor speeds, writing
 * eight entries of each array for every command block.
 */
#include "TiltrotorModel.h"

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

namespace {
constexpr int kMotors = 4;
constexpr int kCentrePulse = 1500;
}  // namespace

void TiltrotorModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    rotor_ = find(refs::kRotorSpeed);
    tiltA_ = find(refs::kTiltYaw);
    tiltB_ = find(refs::kTiltPitch);
}

void TiltrotorModel::applySwitches(const uint8_t* switches)
{
    AircraftModel::applySwitches(switches);
    stopFaultyMotors(rotor_, kMotors);
}

void TiltrotorModel::fillRotorBlock(uint16_t* speeds)
{
    rotorWordsTruncated(rotor_, speeds);
}

void TiltrotorModel::applyCommands(const uint8_t* block)
{
    float c[cmd::kServoCount];
    for (size_t i = 0; i < cmd::kServoCount; ++i)
        c[i] = float(int(pulse(block, cmd::kServoPulse + 2 * i)) - kCentrePulse);
    // Servos 0 and 3 go to tiltA_ around 0, the other four to tiltB_ around 90. A pulse of 1600
    // gives 100 * 0.1 = 10 on tiltA_ and 100 on tiltB_.
    const float a[8] = {c[0] * 0.1f, 0, 0, c[3] * 0.1f, 0, 0, 0, 0};
    const float b[8] = {90, c[1] * 0.1f + 90, c[2] * 0.1f + 90, 90, c[4] * 0.1f + 90, c[5] * 0.1f + 90, 0, 0};
    writeFloats(tiltA_, a, 0, 8);
    writeFloats(tiltB_, b, 0, 8);
    // Zeroed because compute is asked for only four speeds but all eight entries are written.
    float speeds[8] = {};
    rotors_.compute(*this, block, kMotors, speeds);
    writeFloats(rotor_, speeds, 0, 8);
}

void TiltrotorModel::applySmoothing(const uint8_t* window)
{
    rotors_.setWindow(window[0]);
}

}  // namespace vkflight
