/*
 * Converts a command block between its plain and link forms and wraps the link form in a
 * checksummed frame. Encoding enciphers the first 16 bytes and then masks the rest with the new
 * byte 0; decoding undoes these steps in reverse.
 */
#include "CommandCodec.h"

#include <cstring>

#include "wire/Frame.h"

namespace vkflight {

bool CommandCodec::encode(const Aes128& key, const uint8_t plain[wire::kCommandBlockSize],
                          uint8_t out[wire::kCommandBlockSize])
{
    uint8_t tmp[wire::kCommandBlockSize];
    // Working on a copy leaves out untouched on failure and lets input and output be the same
    // array.
    std::memcpy(tmp, plain, sizeof tmp);
    if (!key.encryptBlock(tmp, tmp))
        return false;
    for (size_t i = wire::kCommandMaskStart; i < wire::kCommandBlockSize; ++i)
        tmp[i] ^= tmp[0];
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}

bool CommandCodec::decode(const Aes128& key, const uint8_t received[wire::kCommandBlockSize],
                          uint8_t out[wire::kCommandBlockSize])
{
    uint8_t tmp[wire::kCommandBlockSize];
    std::memcpy(tmp, received, sizeof tmp);
    // Must precede decryption, which replaces the enciphered byte 0 that serves as the mask.
    for (size_t i = wire::kCommandMaskStart; i < wire::kCommandBlockSize; ++i)
        tmp[i] ^= tmp[0];
    if (!key.decryptBlock(tmp, tmp))
        return false;
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}

size_t CommandCodec::buildFrame(const uint8_t encoded[wire::kCommandBlockSize],
                                uint8_t out[wire::kCommandFrameSize])
{
    out[0] = wire::kSync1;
    out[1] = wire::kSync2;
    // Counts everything after the 3-byte header: 78 - 3 = 75.
    out[2] = uint8_t(wire::kCommandFrameSize - wire::kFrameHeaderSize);
    out[3] = wire::kCommandItemId;
    out[4] = uint8_t(wire::kCommandBlockSize);
    std::memcpy(out + 5, encoded, wire::kCommandBlockSize);
    // The checksum covers bytes 0..75 and is stored in bytes 76 and 77.
    const size_t crcAt = wire::kCommandFrameSize - wire::kCrcSize;
    le::writeU16(out + crcAt, crc16(out, uchar(crcAt)));
    return wire::kCommandFrameSize;
}

}  // namespace vkflight
