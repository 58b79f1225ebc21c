#pragma once

#include "DeviceBits.h"

#include <cstdint>

// Set of serial devices found by auto-detection (DeviceBits).
typedef uint32_t tdu4;

namespace DeviceType {

// Serial device types as announced by the auto-detector.
constexpr int kFcs = 2;
constexpr int kGimbalLine = 3;
constexpr int kTracker = 4;

// 2 -> 0x2, 3 -> 0x4, 4 -> 0x8; 0 for any other type.
constexpr tdu4 bitOf(int type)
{
    return type == kFcs          ? DeviceBits::kFcs
           : type == kGimbalLine ? DeviceBits::kGimbalLine
           : type == kTracker    ? DeviceBits::kTracker
                                 : 0;
}

}  // namespace DeviceType
