#pragma once
#include "AircraftModel.h"

namespace vkflight {

// Type 3 ("QP"): four lift motors, a pusher and control surfaces.
class QuadPlaneModel : public AircraftModel
{
public:
    QuadPlaneModel()
        : AircraftModel(3)
    {
    }
    void bind(SimAccess& sim) override;
    void applySwitches(const uint8_t* switches) override;
    void fillRotorBlock(uint16_t* speeds) override;
    void applyCommands(const uint8_t* block) override;

private:
    SimAccess::Ref rotor_ = nullptr, mixture_ = nullptr;
    Surfaces surfaces_;
};

}  // namespace vkflight
