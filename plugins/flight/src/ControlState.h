#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "wire/FlightItems.h"

namespace vkflight {

// What the per-frame cycle copies out of the control channel.
struct ControlSnapshot
{
    uint8_t switches[wire::sw::kSize] = {};
    uint8_t lastControlId = 0;
    uint8_t smoothingWindow = 1;
    uint8_t command04[wire::ctl::kCommand04Size] = {};
};

// Fault switches and filter settings written by the control datagram handler
// on its receive thread (the mutex is the control lock).
class ControlState
{
public:
    // Returns false, changing nothing, when the datagram is not id, n, n bytes.
    bool onDatagram(const uint8_t* data, size_t len);
    ControlSnapshot snapshot() const;

private:
    mutable std::mutex lock_;
    ControlSnapshot state_;
};

}  // namespace vkflight
