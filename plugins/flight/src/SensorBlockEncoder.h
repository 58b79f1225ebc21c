#pragma once
#include <cstdint>
#include <ctime>

#include "wire/FlightItems.h"
#include "SensorSample.h"

namespace vkflight {

// Packs a sample into the 128-byte plain sensor block.
class SensorBlockEncoder
{
public:
    static void encode(const SensorSample& s, const std::tm& localTime, bool gpsFault,
                       uint8_t out[wire::kSensorBlockSize]);

    // Truncation toward zero into the field's width; values outside it saturate
    // (and NaN gives 0) instead of being undefined.
    static int16_t toI16(double v);
    static int32_t toI32(double v);
};

}  // namespace vkflight
