/*
 * Keeps the newest value of each control setting, written by datagrams and copied out whole by
 * snapshot under the same lock, so a reader never sees a half-written update.
 */
#include "ControlState.h"

#include <cstring>

namespace vkflight {

using namespace wire;

bool ControlState::onDatagram(const uint8_t* data, size_t len)
{
    // A motor datagram has n = 2 and so must be exactly 4 bytes long.
    if (!data || len < 2 || len != size_t(data[1]) + 2)
        return false;
    const uint8_t id = data[0];
    const uint8_t n = data[1];
    const uint8_t* d = data + 2;
    std::lock_guard<std::mutex> guard(lock_);
    switch (id) {
    case ctl::kEngine:
        if (n == 1)
            state_.switches[sw::kEngine] = d[0];
        break;
    case ctl::kGps:
        if (n == 1)
            state_.switches[sw::kGps] = d[0];
        break;
    case ctl::kRudder:
        if (n == 1)
            state_.switches[sw::kRudder] = d[0];
        break;
    case ctl::kMotor:
        // The motor id becomes an array index, so the bound check must come before the write.
        if (n == 2 && d[0] <= ctl::kMaxMotorId)
            state_.switches[sw::kMotorBase + d[0]] = d[1];
        break;
    case ctl::kSmoothing:
        if (n == 1)
            state_.smoothingWindow = d[0];
        break;
    case ctl::kCommand04:
        if (n == ctl::kCommand04Size)
            std::memcpy(state_.command04, d, ctl::kCommand04Size);
        break;
    default:
        break;
    }
    // Recorded even for an unknown id or a payload of the wrong size. FlightBridge::runCycle uses
    // it to choose between smoothing and command 04, so a later switch datagram ends either one's
    // repetition.
    state_.lastControlId = id;
    return true;
}

ControlSnapshot ControlState::snapshot() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return state_;
}

}  // namespace vkflight
