/*
 * Drives throttles and control surfaces from the command channels and reports propeller speeds as
 * RPM words.
 */
#include "FixedWingModel.h"

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

void FixedWingModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    engineCount_ = find(refs::kEngineCount);
    throttle_ = find(refs::kThrottle);
    mixture_ = find(refs::kMixture);
    rotor_ = find(refs::kRotorSpeed);
    surfaces_ = findSurfaces();
    channel5_ = find(refs::kChannel5);
    channel6_ = find(refs::kChannel6);
}

void FixedWingModel::applySwitches(const uint8_t* switches)
{
    // The new switches must be stored first, because applyEngineFault tests the stored copy.
    AircraftModel::applySwitches(switches);
    applyEngineFault(mixture_);
}

void FixedWingModel::fillRotorBlock(uint16_t* speeds)
{
    rotorWordsChecked(rotor_, speeds, 0, int(kRotorWords));
}

void FixedWingModel::applyCommands(const uint8_t* block)
{
    int n = sim().getInt(engineCount_);
    // Keeps n within the 8-entry array below; a reported count of 12 is treated as 1.
    if (n < 0 || n > 8)
        n = 1;
    float throttle[8];
    for (int i = 0; i < n; ++i)
        throttle[i] = ratio(block, cmd::kChannel4);
    engage(OverrideSwitches::Throttles);
    writeFloats(throttle_, throttle, 0, n);
    // Throttles still follow the command during a rudder fault; the surfaces and channels 5 and 6
    // get no new values.
    if (rudderFault())
        return;
    setSurfaces(surfaces_, block);
    // Channel 5 has its own scale: a raw 500 gives 10, not 0.5.
    const float ch5 = le::readI16(block + cmd::kChannel5) * 0.02f;
    writeFloats(channel5_, &ch5, 0, 1);
    sim().setFloat(channel6_, ratio(block, cmd::kChannel6));
}

}  // namespace vkflight
