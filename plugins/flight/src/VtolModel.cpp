/*
 * Handles four lift motors, a pusher, control surfaces and two servos. A command block writes the
 * rotor speeds first; a rudder fault then ends the handling early, leaving the surfaces, aux_ and
 * servo_ unwritten.
 */
#include "VtolModel.h"

#include <cstring>

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

namespace {
constexpr uint16_t kServoZeroPulse = 1900;
}  // namespace

float VtolModel::servoAngle(int servo, uint16_t pulse)
{
    // The angle grows by 0.1 for each unit below 1900, so a pulse of 1900 gives 0 and 1000 gives
    // 90.
    if (pulse <= kServoZeroPulse)
        return float(kServoZeroPulse - pulse) * 0.1f;
    return servo == 1 ? 0.0f : 90.0f;
}

void VtolModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    rotor_ = find(refs::kRotorSpeed);
    mixture_ = find(refs::kMixture);
    aux_ = find(refs::kVtolAux);
    servo_ = find(refs::kVtolServo);
    surfaces_ = findSurfaces();
}

void VtolModel::applySwitches(const uint8_t* switches)
{
    AircraftModel::applySwitches(switches);
    applyEngineFault(mixture_);
    // The pusher speed goes to a single rotor entry here, so one entry is zeroed.
    if (engineFault())
        zero(rotor_, kPusherEntry, 1);
    stopFaultyMotors(rotor_, kLiftMotors);
}

void VtolModel::fillRotorBlock(uint16_t* speeds)
{
    rotorWordsChecked(rotor_, speeds, 0, int(kRotorWords));
}

void VtolModel::applyCommands(const uint8_t* block)
{
    float v[5];
    liftSpeeds(block, kLiftMotors, v);
    v[4] = pusherSpeed(block);
    writeFloats(rotor_, v, 0, 5);
    if (rudderFault())
        return;
    setSurfaces(surfaces_, block);
    const float zero[2] = {0.0f, 0.0f};
    writeFloats(aux_, zero, 0, 2);
    const float angles[2] = {servoAngle(1, pulse(block, cmd::kServoPulse)),
                             servoAngle(2, pulse(block, cmd::kServoPulse + 2))};
    writeFloats(servo_, angles, 0, 2);
}

void VtolModel::applyCommand04(const uint8_t* bytes)
{
    // Copies as many bytes as command04_ holds, so the caller must supply at least that many.
    std::memcpy(command04_, bytes, sizeof command04_);
}

}  // namespace vkflight
