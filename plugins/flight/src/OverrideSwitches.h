#pragma once
#include "ScrambledName.h"
#include "SimAccess.h"

namespace vkflight {

// The simulator's override switches the aircraft handlers need: without its
// switch the simulator rewrites a value from the user's controls every frame.
// A switch is set while a handler drives that value and cleared when the
// plug-in stops driving (disabled, stopped, another handler takes over), so
// the user gets the aircraft back. Only switches this plug-in set are cleared.
class OverrideSwitches
{
public:
    enum Switch { Throttles, Mixture, PropPitch, Pitch, Roll, Heading, kCount };

    void bind(SimAccess& sim);
    void engage(Switch s);
    void release(Switch s);
    void releaseAll();
    bool engaged(Switch s) const { return engaged_[s]; }

private:
    SimAccess* sim_ = nullptr;
    SimAccess::Ref refs_[kCount] = {};
    bool engaged_[kCount] = {};
};

}  // namespace vkflight
