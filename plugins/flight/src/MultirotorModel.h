/*
 * Declares the type 2 handler, whose bind supplies the rotor reference and whose filter object is
 * shared by applyCommands, which computes speeds with it, and applySmoothing, which sets its
 * window.
 */
#pragma once
#include "AircraftModel.h"
#include "FilteredRotors.h"

namespace vkflight {

// Type 2 ("MR"): eight rotor speeds.
class MultirotorModel : public AircraftModel
{
public:
    MultirotorModel()
        : AircraftModel(2)
    {
    }
    void bind(SimAccess& sim) override;
    void applySwitches(const uint8_t* switches) override;
    void fillRotorBlock(uint16_t* speeds) override;
    void applyCommands(const uint8_t* block) override;
    void applySmoothing(const uint8_t* window) override;
    const FilteredRotors& rotors() const { return rotors_; }

private:
    SimAccess::Ref rotor_ = nullptr;
    FilteredRotors rotors_;
};

}  // namespace vkflight
