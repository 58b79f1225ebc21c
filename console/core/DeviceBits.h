#pragma once

#include <cstdint>

// Bits of a device set (requiredDevices, the detection result): bit 1 << (type - 1).
namespace DeviceBits {

constexpr uint32_t kFcs = 0x2;         // device type 2
constexpr uint32_t kGimbalLine = 0x4;  // device type 3
constexpr uint32_t kTracker = 0x8;     // device type 4

}  // namespace DeviceBits
