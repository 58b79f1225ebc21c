/*
 * Declares the handler that FlightBridge reaches as type 1 through the AircraftModel interface.
 */
#pragma once
#include "AircraftModel.h"

namespace vkflight {

// Type 1 ("FW"): throttles and control surfaces.
class FixedWingModel : public AircraftModel
{
public:
    FixedWingModel()
        : AircraftModel(1)
    {
    }
    void bind(SimAccess& sim) override;
    void applySwitches(const uint8_t* switches) override;
    void fillRotorBlock(uint16_t* speeds) override;
    void applyCommands(const uint8_t* block) override;

private:
    // Null until bind fills them, so bind must come before switches, rotor reads or commands.
    SimAccess::Ref engineCount_ = nullptr, throttle_ = nullptr, mixture_ = nullptr, rotor_ = nullptr;
    SimAccess::Ref channel5_ = nullptr, channel6_ = nullptr;
    Surfaces surfaces_;
};

}  // namespace vkflight
