#pragma once

// A link frame: its layout, its CRC-16/MODBUS and the item helpers and
// builders every encoder, decoder, emulator and test of the kit shares.
// Plain C++ (no Qt), so the plug-ins and the device emulators use it as well.

#include "wire/ByteOrder.h"

#include <cstdint>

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

// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, no final XOR), bit by bit.
// A count of 0 yields 0xFFFF.
uint16_t crc16(const uchar* data, uchar count);

// True when the last two of the frameLen bytes (at most 255) hold the CRC of
// the bytes before them; false when frameLen leaves no room for a CRC.
bool frameCrcValid(const uchar* frame, int frameLen);

// Number of items in a complete frame. A frame always counts at least one
// item, and an item that runs past the item area is still counted.
int countItems(const uchar* frame);

// Pointer to item `index` (its id byte) or null when there is no such item.
// For index 0 *outLen is the item's data length; for later items it is the
// item's whole size (data length + 2).
const uchar* getItem(const uchar* frame, uchar index, uchar* outLen);

// The builders share one static 256-byte result buffer: a result is valid
// until the next builder call, and only one thread may use them.

// id, n, data. In: *n = data length; out: *n = data length + 2.
// Returns null (and leaves *n) when the item would not fit a result.
uchar* buildItem(uchar id, const void* data, uchar* n);

// A frame whose item area is firstLen bytes of first then *secondLen bytes of
// second; out: *secondLen = whole frame length. Returns null (and leaves
// *secondLen) when the parts exceed the largest item area.
uchar* buildFrameFromParts(const void* first, uchar firstLen, const void* second, uchar* secondLen);
