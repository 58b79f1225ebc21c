#pragma once
#include <cstddef>
#include <cstdint>

#include "Aes128.h"
#include "wire/FlightItems.h"

namespace vkflight {

// The 163-byte sensor frame: items 0x63 (encoded sensor block), 0x71 (rotor
// block), 0x72 (constant block). The sensor block has bytes 1..16 enciphered
// under the sensor-link key and bytes 17..127 XOR-masked with enciphered byte 1.
class SensorCodec
{
public:
    static bool encodeBlock(const Aes128& key, const uint8_t plain[wire::kSensorBlockSize],
                            uint8_t out[wire::kSensorBlockSize]);
    static bool decodeBlock(const Aes128& key, const uint8_t encoded[wire::kSensorBlockSize],
                            uint8_t out[wire::kSensorBlockSize]);
    static void fillConstantBlock(uint8_t out[wire::kConstantBlockSize]);
    static void buildFrame(const uint8_t encodedSensor[wire::kSensorBlockSize],
                           const uint8_t rotor[wire::kRotorBlockSize],
                           const uint8_t constant[wire::kConstantBlockSize],
                           uint8_t out[wire::kSensorFrameSize]);

    enum class ParseResult { Ok, BadSize, BadSync, BadCrc, BadLayout };
    // Checks a received frame and points the three parts into it.
    static ParseResult parseFrame(const uint8_t* frame, size_t len, const uint8_t** sensor,
                                  const uint8_t** rotor, const uint8_t** constant);
};

}  // namespace vkflight
