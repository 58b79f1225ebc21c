/*
 * Declares the type 6 handler, which writes tilt and rotor values through references resolved in
 * bind.
 */
#pragma once
#include "AircraftModel.h"
#include "FilteredRotors.h"

namespace vkflight {

// Type 6 ("TR"): six tilt servos and four filtered rotors.
class TiltrotorModel : public AircraftModel
{
public:
    TiltrotorModel()
        : AircraftModel(6)
    {
    }
    void bind(SimAccess& sim) override;
    void applySwitches(const uint8_t* switches) override;
    void fillRotorBlock(uint16_t* speeds) override;
    void applyCommands(const uint8_t* block) override;
    void applySmoothing(const uint8_t* window) override;

private:
    SimAccess::Ref rotor_ = nullptr, tiltA_ = nullptr, tiltB_ = nullptr;
    // Shared by applyCommands, which computes speeds with it, and applySmoothing, which sets its
    // window.
    FilteredRotors rotors_;
};

}  // namespace vkflight
