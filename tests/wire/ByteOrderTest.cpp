/*
 * Checks the little-endian and big-endian field helpers against fixed byte patterns. Each row of a
 * table pairs the expected bytes with a writer and, for most rows, a reader, and one test runs
 * every row through the same steps. A new field type needs only a new row.
 */
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One field: the bytes it travels as, how it is written and how it is read
// back (true when the value read is the one written).
struct Field
{
    const char* name;
    Bytes bytes;
    std::function<void(uint8_t*)> write;
    // Left null where only the writing side is checked, as in the last two rows.
    std::function<bool(const uint8_t*)> read;
};

// The signed rows show two's complement: -100 is 65536 - 100 = 0xFF9C, so it travels as 9C FF in
// little-endian order.
const Field kFields[] = {
    {"le u16",
     {0xAB, 0x0E},
     [](uint8_t* p) { le::writeU16(p, 0x0EAB); },
     [](const uint8_t* p) { return le::readU16(p) == 0x0EAB; }},
    {"le i16",
     {0x9C, 0xFF},
     [](uint8_t* p) { le::writeI16(p, -100); },
     [](const uint8_t* p) { return le::readI16(p) == -100; }},
    {"le u32",
     {0x78, 0x56, 0x34, 0xF2},
     [](uint8_t* p) { le::writeU32(p, 0xF2345678u); },
     [](const uint8_t* p) { return le::readU32(p) == 0xF2345678u; }},
    {"le i32",
     {0xEB, 0x32, 0xA4, 0xF8},
     [](uint8_t* p) { le::writeI32(p, -123456789); },
     [](const uint8_t* p) { return le::readI32(p) == -123456789; }},
    {"le f32",
     {0x00, 0x00, 0xC4, 0x40},
     [](uint8_t* p) { le::writeF32(p, 6.125f); },
     [](const uint8_t* p) { return le::readF32(p) == 6.125f; }},
    {"le u64",
     {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81},
     [](uint8_t* p) { le::writeU64(p, 0x8102030405060708ull); },
     [](const uint8_t* p) { return le::readU64(p) == 0x8102030405060708ull; }},
    {"le f64",
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xBF},
     [](uint8_t* p) { le::writeF64(p, -1.5); },
     [](const uint8_t* p) { return le::readF64(p) == -1.5; }},
    {"be u16",
     {0xFF, 0xFE},
     [](uint8_t* p) { be::writeU16(p, 0xFFFE); },
     [](const uint8_t* p) { return be::readU16(p) == 0xFFFE; }},
    {"be i16",
     {0xC0, 0x00},
     [](uint8_t* p) { be::writeI16(p, -16384); },
     [](const uint8_t* p) { return be::readI16(p) == -16384; }},
    {"be u32", {0x00, 0x00, 0x00, 0x24}, [](uint8_t* p) { be::writeU32(p, 36); }, nullptr},
    {"be f32", {0x40, 0x60, 0x00, 0x00}, [](uint8_t* p) { be::writeF32(p, 3.5f); }, nullptr},
};

// Each field at an odd offset between guard bytes: the exact bytes, nothing
// written around them, and the value read back.
TEST(ByteOrder, FieldsTravelAsTheirBytesAtAnyOffset)
{
    for (const Field& f : kFields) {
        // Two bytes more than the field, one guard on each side. No expected pattern contains
        // 0x5A, so a byte the writer leaves out fails the comparison as well.
        Bytes buffer(f.bytes.size() + 2, 0x5A);
        f.write(&buffer[1]);
        EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end() - 1), f.bytes) << f.name;
        EXPECT_EQ(buffer.front(), 0x5A) << f.name;
        EXPECT_EQ(buffer.back(), 0x5A) << f.name;
        // Calling an empty std::function throws, so rows without a reader stop here.
        if (f.read) {
            EXPECT_TRUE(f.read(&buffer[1])) << f.name;
        }
    }
}

}  // namespace
