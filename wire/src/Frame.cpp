/*
 * Builds frames made of two sync bytes, a length byte, an item area and a CRC, and walks the items
 * inside one. The length byte counts the item area plus the CRC. Both builders return the same
 * static buffer, so a result holds only until the next successful build, and two threads must not
 * build at once.
 */
#include "wire/Frame.h"

#include <cstring>

using namespace FrameWire;

namespace {

uchar g_buildBuffer[256];

int itemArea(const uchar* frame)
{
    return frame[kLengthOffset] - kCrcSize;
}

// The reflected polynomial 0xA001 one byte at a time.
struct CrcTable
{
    uint16_t entry[256];
    constexpr CrcTable()
        : entry()
    {
        for (unsigned byte = 0; byte < 256; ++byte) {
            uint16_t value = static_cast<uint16_t>(byte);
            for (int bit = 0; bit < 8; ++bit)
                value = static_cast<uint16_t>(value & 1 ? (value >> 1) ^ 0xA001 : value >> 1);
            entry[byte] = value;
        }
    }
};

// Computed at compile time, so crc16 has no set-up step to wait for.
constexpr CrcTable kCrcTable;

}  // namespace

uint16_t crc16(const uchar* data, uchar count)
{
    // With a count of 0 this start value is returned as it is.
    uint16_t value = 0xFFFF;
    for (unsigned i = 0; i < count; ++i)
        value = static_cast<uint16_t>((value >> 8) ^ kCrcTable.entry[(value ^ data[i]) & 0xFF]);
    return value;
}

bool frameCrcValid(const uchar* frame, int frameLen)
{
    if (frameLen < kCrcSize || frameLen > kMaxFrameSize)
        return false;
    const int covered = frameLen - kCrcSize;
    return le::readU16(frame + covered) == crc16(frame, static_cast<uchar>(covered));
}

// Sizes are kept at full width: a data length byte of 254 or 255 would wrap
// a byte-wide size to 0 or 1 and the walk would never end.
int countItems(const uchar* frame)
{
    if (frame[kLengthOffset] < kCrcSize)
        return 1;
    const uchar* items = frame + kItemsOffset;
    int remaining = itemArea(frame);
    int size = items[kItemLengthOffset] + kItemHeaderSize;
    int offset = 0;
    int count = 1;
    if (remaining < size)
        return 1;
    remaining -= size;
    if (remaining <= 2)
        return 1;
    // Two bytes or fewer left after an item do not count as another one. An area of 10 with two
    // 5-byte items goes from 5 left to 0 and gives 2. An item running past the area is still
    // counted, then ends the walk.
    while (remaining > 2) {
        offset += size;
        ++count;
        size = items[offset + kItemLengthOffset] + kItemHeaderSize;
        if (size > remaining)
            return count;
        remaining -= size;
    }
    return count;
}

const uchar* getItem(const uchar* frame, uchar index, uchar* outLen)
{
    // A length byte below 2 leaves no room for even the item header.
    if (frame[kLengthOffset] < kCrcSize)
        return nullptr;
    const uchar* items = frame + kItemsOffset;
    // Index 0 reports the data length alone, while later indexes report the item's full size,
    // header included.
    if (index == 0) {
        *outLen = items[kItemLengthOffset];
        return items;
    }
    int remaining = itemArea(frame);
    int size = items[kItemLengthOffset] + kItemHeaderSize;
    int offset = 0;
    *outLen = static_cast<uchar>(size);
    for (int item = 1;; ++item) {
        if (remaining < size)
            return nullptr;
        remaining -= size;
        if (remaining <= 2)
            return nullptr;
        offset += size;
        size = items[offset + kItemLengthOffset] + kItemHeaderSize;
        *outLen = static_cast<uchar>(size);
        if (item == index)
            return items + offset;
    }
}

uchar* buildItem(uchar id, const void* data, uchar* n)
{
    // n brings in the data length and takes back the item size; on failure it stays unchanged.
    const int dataLen = *n;
    if (dataLen + kItemHeaderSize > kMaxFrameSize)
        return nullptr;
    g_buildBuffer[kItemIdOffset] = id;
    g_buildBuffer[kItemLengthOffset] = static_cast<uchar>(dataLen);
    if (dataLen > 0)
        std::memmove(g_buildBuffer + kItemDataOffset, data, dataLen);
    *n = static_cast<uchar>(dataLen + kItemHeaderSize);
    return g_buildBuffer;
}

uchar* buildFrameFromParts(const void* first, uchar firstLen, const void* second, uchar* secondLen)
{
    // Added as int, so 200 and 100 make 300, not a wrapped 44, when the limit is tested.
    const int area = firstLen + *secondLen;
    if (area > kMaxItemArea)
        return nullptr;
    // Assembled aside so a part may itself be the previous builder result.
    uchar frame[kMaxFrameSize];
    frame[0] = kSync1;
    frame[1] = kSync2;
    frame[kLengthOffset] = static_cast<uchar>(area + kCrcSize);
    if (firstLen > 0)
        std::memcpy(frame + kItemsOffset, first, firstLen);
    if (*secondLen > 0)
        std::memcpy(frame + kItemsOffset + firstLen, second, *secondLen);
    const int crcAt = kItemsOffset + area;
    // The CRC covers the sync and length bytes too, so it is computed after they are set.
    le::writeU16(frame + crcAt, crc16(frame, static_cast<uchar>(crcAt)));
    const int total = crcAt + kCrcSize;
    std::memcpy(g_buildBuffer, frame, total);
    *secondLen = static_cast<uchar>(total);
    return g_buildBuffer;
}
