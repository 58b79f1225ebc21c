/*
 * Drives the eight-rotor aircraft. bind looks up one rotor speed reference, and the switches, the
 * commands and the rotor report all work through it, with rotors_ turning each command block into
 * speeds.
 */
#include "MultirotorModel.h"

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

void MultirotorModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    rotor_ = find(refs::kRotorSpeed);
}

void MultirotorModel::applySwitches(const uint8_t* switches)
{
    AircraftModel::applySwitches(switches);
    stopFaultyMotors(rotor_, int(cmd::kMotorCount));
}

void MultirotorModel::fillRotorBlock(uint16_t* speeds)
{
    rotorWordsTruncated(rotor_, speeds);
}

void MultirotorModel::applyCommands(const uint8_t* block)
{
    // Starts uninitialised, so compute must fill all kMotorCount entries before the write.
    float speeds[cmd::kMotorCount];
    rotors_.compute(*this, block, int(cmd::kMotorCount), speeds);
    writeFloats(rotor_, speeds, 0, int(cmd::kMotorCount));
}

void MultirotorModel::applySmoothing(const uint8_t* window)
{
    rotors_.setWindow(window[0]);
}

}  // namespace vkflight
