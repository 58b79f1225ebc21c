#pragma once
#include <cstddef>
#include <cstdint>

#include "Aes128.h"
#include "wire/FlightItems.h"

namespace vkflight {

// The command item 0xC0: bytes 0..15 one AES block under the command-link key,
// bytes 16..70 XOR-masked with enciphered byte 0.
class CommandCodec
{
public:
    static bool encode(const Aes128& key, const uint8_t plain[wire::kCommandBlockSize],
                       uint8_t out[wire::kCommandBlockSize]);
    static bool decode(const Aes128& key, const uint8_t received[wire::kCommandBlockSize],
                       uint8_t out[wire::kCommandBlockSize]);
    // A whole command frame (78 bytes) around an encoded item.
    static size_t buildFrame(const uint8_t encoded[wire::kCommandBlockSize],
                             uint8_t out[wire::kCommandFrameSize]);
};

}  // namespace vkflight
