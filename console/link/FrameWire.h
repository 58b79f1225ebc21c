#pragma once

// Wire layout of a link frame and the little-endian helpers every encoder,
// decoder, emulator and test of the kit shares. Plain C++ (no Qt), so the
// plug-ins and the device emulators use it as well.

#include <cstdint>
#include <cstring>

// Same typedef as the toolkit's, so headers mixing both stay consistent.
typedef unsigned char uchar;

namespace FrameWire {

// A frame: AB 0E, L, items (id, n, data[n])..., CRC-16/MODBUS low byte first.
// L counts everything after itself: the items and the two CRC bytes.
constexpr uchar kSync1 = 0xAB;
constexpr uchar kSync2 = 0x0E;
constexpr uint16_t kSyncWord = 0x0EAB;  // the two sync bytes read little-endian

constexpr int kSyncOffset = 0;
constexpr int kLengthOffset = 2;
constexpr int kItemsOffset = 3;
constexpr int kHeaderSize = 3;  // sync word + length byte
constexpr int kCrcSize = 2;
constexpr int kMaxLength = 252;                          // largest accepted L
constexpr int kMinFrameSize = kHeaderSize + kCrcSize;    // no items: 5 bytes
constexpr int kMaxFrameSize = kMaxLength + kHeaderSize;  // 255 bytes
constexpr int kMaxItemArea = kMaxLength - kCrcSize;      // 250 bytes

// An item inside the item area.
constexpr int kItemIdOffset = 0;
constexpr int kItemLengthOffset = 1;
constexpr int kItemDataOffset = 2;
constexpr int kItemHeaderSize = 2;

// Whole frame size for a length byte L.
constexpr int frameSize(int length)
{
    return length + kHeaderSize;
}

}  // namespace FrameWire

// Little-endian field access on raw bytes; no alignment assumed.
namespace le {

inline uint16_t readU16(const void* p)
{
    const uchar* b = static_cast<const uchar*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline int16_t readI16(const void* p)
{
    return static_cast<int16_t>(readU16(p));
}

inline uint32_t readU32(const void* p)
{
    const uchar* b = static_cast<const uchar*>(p);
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
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline void writeU16(void* p, uint16_t v)
{
    uchar* b = static_cast<uchar*>(p);
    b[0] = static_cast<uchar>(v);
    b[1] = static_cast<uchar>(v >> 8);
}

inline void writeI16(void* p, int16_t v)
{
    writeU16(p, static_cast<uint16_t>(v));
}

inline void writeU32(void* p, uint32_t v)
{
    uchar* b = static_cast<uchar*>(p);
    b[0] = static_cast<uchar>(v);
    b[1] = static_cast<uchar>(v >> 8);
    b[2] = static_cast<uchar>(v >> 16);
    b[3] = static_cast<uchar>(v >> 24);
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
    const uchar* b = static_cast<const uchar*>(p);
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
    uchar* b = static_cast<uchar*>(p);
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
