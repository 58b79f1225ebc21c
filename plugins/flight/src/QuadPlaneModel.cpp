/*
 * Handles four lift motors, a pusher and control surfaces. All motors share one rotor array, where
 * entries 0 to 3 lift and entries 4 and 5 both carry the pusher speed. A command block writes the
 * speeds first and then the surfaces.
 */
#include "QuadPlaneModel.h"

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

void QuadPlaneModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    rotor_ = find(refs::kRotorSpeed);
    mixture_ = find(refs::kMixture);
    surfaces_ = findSurfaces();
}

void QuadPlaneModel::applySwitches(const uint8_t* switches)
{
    AircraftModel::applySwitches(switches);
    applyEngineFault(mixture_);
    if (engineFault())
        zero(rotor_, kPusherEntry, 2);  // the pusher drives entries 4 and 5
    stopFaultyMotors(rotor_, kLiftMotors);
}

// Only the pusher is reported, in words 0 and 1.
void QuadPlaneModel::fillRotorBlock(uint16_t* speeds)
{
    // Fills word 0 only; the copy below gives word 1 the same value.
    rotorWordsChecked(rotor_, speeds, kPusherEntry, 1);
    speeds[1] = speeds[0];
}

void QuadPlaneModel::applyCommands(const uint8_t* block)
{
    float v[6];
    liftSpeeds(block, kLiftMotors, v);
    v[4] = v[5] = pusherSpeed(block);
    writeFloats(rotor_, v, 0, 6);
    // The rotors are already updated at this point; a rudder fault only leaves the surfaces
    // unwritten.
    if (rudderFault())
        return;
    setSurfaces(surfaces_, block);
}

}  // namespace vkflight
