/*
 * Enciphers and masks the sensor block, packs it with the rotor and constant blocks into one
 * checksummed frame, and reverses both steps. A sender calls encodeBlock before buildFrame; a
 * receiver calls parseFrame first, and the sensor pointer it gets still refers to an encoded block
 * that decodeBlock must open.
 */
#include "SensorCodec.h"

#include <cstring>

#include "wire/Frame.h"

namespace vkflight {

using namespace wire;

bool SensorCodec::encodeBlock(const Aes128& key, const uint8_t plain[kSensorBlockSize],
                              uint8_t out[kSensorBlockSize])
{
    // Working in tmp leaves out untouched when the cipher fails and lets out be the same buffer as
    // plain.
    uint8_t tmp[kSensorBlockSize];
    std::memcpy(tmp, plain, sizeof tmp);
    if (!key.encryptBlock(tmp + kSensorCipherStart, tmp + kSensorCipherStart))
        return false;
    // The mask byte is read after encryption and lies outside the masked range, so it reaches the
    // receiver unchanged. Byte 0 is neither enciphered nor masked.
    for (size_t i = kSensorMaskStart; i < kSensorBlockSize; ++i)
        tmp[i] ^= tmp[kSensorCipherStart];
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}

bool SensorCodec::decodeBlock(const Aes128& key, const uint8_t encoded[kSensorBlockSize],
                              uint8_t out[kSensorBlockSize])
{
    uint8_t tmp[kSensorBlockSize];
    std::memcpy(tmp, encoded, sizeof tmp);
    // Unmasking has to come first, while the mask byte still holds its enciphered value;
    // decryption overwrites it.
    for (size_t i = kSensorMaskStart; i < kSensorBlockSize; ++i)
        tmp[i] ^= tmp[kSensorCipherStart];
    if (!key.decryptBlock(tmp + kSensorCipherStart, tmp + kSensorCipherStart))
        return false;
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}

void SensorCodec::fillConstantBlock(uint8_t out[kConstantBlockSize])
{
    std::memset(out, 0, kConstantBlockSize);
    le::writeU16(out, kConstantWord0);
    le::writeU16(out + 2, kConstantWord1);
}

void SensorCodec::buildFrame(const uint8_t encodedSensor[kSensorBlockSize],
                             const uint8_t rotor[kRotorBlockSize], const uint8_t constant[kConstantBlockSize],
                             uint8_t out[kSensorFrameSize])
{
    out[0] = kSync1;
    out[1] = kSync2;
    out[2] = uint8_t(kSensorFrameLength);
    out[kSensorItemOffset] = kSensorItemId;
    out[kSensorItemOffset + 1] = uint8_t(kSensorBlockSize);
    std::memcpy(out + kSensorDataOffset, encodedSensor, kSensorBlockSize);
    out[kRotorItemOffset] = kRotorItemId;
    out[kRotorItemOffset + 1] = uint8_t(kRotorBlockSize);
    std::memcpy(out + kRotorDataOffset, rotor, kRotorBlockSize);
    out[kConstantItemOffset] = kConstantItemId;
    out[kConstantItemOffset + 1] = uint8_t(kConstantBlockSize);
    std::memcpy(out + kConstantDataOffset, constant, kConstantBlockSize);
    // Must come last, since the checksum covers all bytes before its own offset, including sync
    // and length.
    le::writeU16(out + kSensorCrcOffset, crc16(out, uchar(kSensorCrcOffset)));
}

// The first failed check decides the result, in the order size, sync, checksum, layout. The three
// pointers are set only on Ok and stay valid only as long as frame does.
SensorCodec::ParseResult SensorCodec::parseFrame(const uint8_t* frame, size_t len, const uint8_t** sensor,
                                                 const uint8_t** rotor, const uint8_t** constant)
{
    // The exact length is checked before anything is read, so the fixed offsets below stay within
    // the frame.
    if (len != kSensorFrameSize)
        return ParseResult::BadSize;
    if (frame[0] != kSync1 || frame[1] != kSync2 || frame[2] != kSensorFrameLength)
        return ParseResult::BadSync;
    if (le::readU16(frame + kSensorCrcOffset) != crc16(frame, uchar(kSensorCrcOffset)))
        return ParseResult::BadCrc;
    if (frame[kSensorItemOffset] != kSensorItemId || frame[kSensorItemOffset + 1] != kSensorBlockSize ||
        frame[kRotorItemOffset] != kRotorItemId || frame[kRotorItemOffset + 1] != kRotorBlockSize ||
        frame[kConstantItemOffset] != kConstantItemId || frame[kConstantItemOffset + 1] != kConstantBlockSize)
        return ParseResult::BadLayout;
    *sensor = frame + kSensorDataOffset;
    *rotor = frame + kRotorDataOffset;
    *constant = frame + kConstantDataOffset;
    return ParseResult::Ok;
}

}  // namespace vkflight
