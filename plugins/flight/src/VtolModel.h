#pragma once
#include "AircraftModel.h"

namespace vkflight {

// Type 5 ("UF"): four lift motors, a pusher, control surfaces and two servos.
class VtolModel : public AircraftModel
{
public:
    VtolModel()
        : AircraftModel(5)
    {
    }
    void bind(SimAccess& sim) override;
    void applySwitches(const uint8_t* switches) override;
    void fillRotorBlock(uint16_t* speeds) override;
    void applyCommands(const uint8_t* block) override;
    void applyCommand04(const uint8_t* bytes) override;

    // Servo pulse to angle in degrees; above 1900 servo 1 gives 0 and servo 2 gives 90.
    static float servoAngle(int servo, uint16_t pulse);
    const uint8_t* command04() const { return command04_; }

private:
    SimAccess::Ref rotor_ = nullptr, mixture_ = nullptr, aux_ = nullptr, servo_ = nullptr;
    Surfaces surfaces_;
    uint8_t command04_[wire::ctl::kCommand04Size] = {};
};

}  // namespace vkflight
