/*
 * Converts between numbers and bytes by shifting, so the result doesn't depend on the host's own
 * byte order. Signed, floating-point and 64-bit access is built on the unsigned 16-bit and 32-bit
 * functions, so the byte order is set in those few places. The functions keep no state and check
 * no lengths: the caller must provide as many bytes as the field is wide. The big-endian set is
 * smaller, with 16-bit reads and 16-bit, 32-bit and float writes.
 */
#pragma once

// The byte-order helpers of every layout in wire/: little-endian (le::) and
// big-endian (be::) field access on raw bytes. Plain C++, no Qt.

#include <cstdint>
#include <cstring>

// Little-endian field access on raw bytes; no alignment assumed.
namespace le {

inline uint16_t readU16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Bytes 34 12 (hex) give 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline int16_t readI16(const void* p)
{
    // Reinterprets the 16 bits as two's complement: 0xFFFE becomes -2.
    return static_cast<int16_t>(readU16(p));
}

inline uint32_t readU32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline int32_t readI32(const void* p)
{
    return static_cast<int32_t>(readU32(p));
}

inline float readF32(const void* p)
{
    const uint32_t bits = readU32(p);
    float v;
    // Copies the bit pattern, so 0x3F800000 becomes 1.0f. A cast would convert the value instead,
    // and reading through a float pointer would break the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline void writeU16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

inline void writeI16(void* p, int16_t v)
{
    writeU16(p, static_cast<uint16_t>(v));
}

inline void writeU32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}

inline void writeI32(void* p, int32_t v)
{
    writeU32(p, static_cast<uint32_t>(v));
}

inline void writeF32(void* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeU32(p, bits);
}

inline uint64_t readU64(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // The low word comes first. The high word is widened before the shift, since shifting a 32-bit
    // value by 32 is undefined.
    return static_cast<uint64_t>(readU32(b)) | (static_cast<uint64_t>(readU32(b + 4)) << 32);
}

inline double readF64(const void* p)
{
    const uint64_t bits = readU64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline void writeU64(void* p, uint64_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    writeU32(b, static_cast<uint32_t>(v));
    writeU32(b + 4, static_cast<uint32_t>(v >> 32));
}

inline void writeF64(void* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeU64(p, bits);
}

}  // namespace le

// Big-endian field access on raw bytes; no alignment assumed.
namespace be {

inline uint16_t readU16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Bytes 12 34 (hex) give 0x1234, the reverse of the le:: order.
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

inline int16_t readI16(const void* p)
{
    return static_cast<int16_t>(readU16(p));
}

inline void writeU16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}

inline void writeI16(void* p, int16_t v)
{
    writeU16(p, static_cast<uint16_t>(v));
}

inline void writeU32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    // 0x01020304 goes out as 01 02 03 04.
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

inline void writeF32(void* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The bit pattern goes out high byte first: 1.0f is written as 3F 80 00 00.
    writeU32(p, bits);
}

}  // namespace be
