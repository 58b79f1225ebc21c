/*
 * Sets and clears the simulator's override switches, keeping a flag for each one this object has
 * set. bind must come first, because engage and release do nothing until sim_ is set.
 */
#include "OverrideSwitches.h"

#include "FlightDataRefs.h"

namespace vkflight {

namespace {
template <size_t N> SimAccess::Ref findIn(SimAccess& sim, const ScrambledName<N>& name)
{
    // The name handed to find lies in withName's stack buffer, which is zeroed as soon as find
    // returns.
    return withName(name, [&sim](const char* plain) { return sim.find(plain); });
}
}  // namespace

void OverrideSwitches::bind(SimAccess& sim)
{
    sim_ = &sim;
    refs_[Throttles] = findIn(sim, refs::kOverrideThrottles);
    refs_[Mixture] = findIn(sim, refs::kOverrideMixture);
    refs_[PropPitch] = findIn(sim, refs::kOverridePropPitch);
    refs_[Pitch] = findIn(sim, refs::kOverridePitch);
    refs_[Roll] = findIn(sim, refs::kOverrideRoll);
    refs_[Heading] = findIn(sim, refs::kOverrideHeading);
}

void OverrideSwitches::engage(Switch s)
{
    // A switch already engaged is not written again, so calling this on every command costs one
    // simulator write in all.
    if (!sim_ || engaged_[s])
        return;
    sim_->setInt(refs_[s], 1);
    engaged_[s] = true;
}

void OverrideSwitches::release(Switch s)
{
    if (!sim_ || !engaged_[s])
        return;
    sim_->setInt(refs_[s], 0);
    engaged_[s] = false;
}

void OverrideSwitches::releaseAll()
{
    for (int s = 0; s < kCount; ++s)
        release(Switch(s));
}

}  // namespace vkflight
