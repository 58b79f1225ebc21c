/*
 * Tests the byte-level frame code: the CRC, the builders that pack items into frames, the item
 * walk that reads them back, and the little-endian helpers. A frame is AB 0E, a length byte, the
 * items and a CRC stored low byte first; an item is an id, a data length and the data. The
 * builders return pointers to storage of their own and use one length argument for both input and
 * output, so the tests copy a result before building the next. Frames built here also feed the
 * walk, whose cases include length bytes that do not match the data.
 */
#include "wire/Frame.h"
#include "QNProtocolBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uchar>;

TEST(Crc16, ModbusCheckValueAndEmptyInput)
{
    const char* check = "123456789";
    // 0x4B37 is the standard check value of CRC-16/MODBUS for these nine digits.
    EXPECT_EQ(crc16(reinterpret_cast<const uchar*>(check), 9), 0x4B37);
    // With no bytes the CRC stays at its start value, 0xFFFF, and the null pointer is not read.
    EXPECT_EQ(crc16(nullptr, 0), 0xFFFF);
    const uchar head[] = {0xAB, 0x0E, 0x02};
    // Stored low byte first, 0x8185 becomes 85 81, which completes the frame without items used
    // further down.
    EXPECT_EQ(crc16(head, 3), 0x8185);
}

// Exact-size inputs, so a sanitizer run sees any read outside them.
TEST(CheckFrame, ComparesTheLastTwoBytesWithTheCrcOfTheRest)
{
    const struct
    {
        Bytes frame;
        bool ok;
    } cases[] = {
        {{0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0xE0, 0x98}, true},
        {{0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0x98, 0xE0}, false},  // CRC high byte first
        {{0xAB, 0x0E, 0x02, 0x85, 0x81}, true},
        {{0xFF, 0xFF}, true},  // nothing covered: the CRC is 0xFFFF
        {{0xFF}, false},       // too short to hold a CRC
        {{}, false},
    };
    QNProtocolBase parser;
    for (const auto& c : cases) {
        // The heap block is exactly as long as the frame. The empty frame gets one byte, so that
        // its pointer refers to real storage.
        std::unique_ptr<uchar[]> copy(new uchar[c.frame.size() + (c.frame.empty() ? 1 : 0)]);
        std::copy(c.frame.begin(), c.frame.end(), copy.get());
        EXPECT_EQ(parser.checkFrame(copy.get(), static_cast<uchar>(c.frame.size())), c.ok) << c.frame.size();
        EXPECT_EQ(frameCrcValid(copy.get(), static_cast<int>(c.frame.size())), c.ok) << c.frame.size();
    }
    // Longer than any frame: refused rather than cut to a byte-wide count.
    uchar longer[FrameWire::kMaxFrameSize + 1] = {};
    const int covered = FrameWire::kMaxFrameSize + 1 - FrameWire::kCrcSize;
    // The CRC is right for the bytes before it, so the size is the only reason left for refusing
    // this frame.
    le::writeU16(longer + covered, crc16(longer, static_cast<uchar>(covered)));
    EXPECT_FALSE(frameCrcValid(longer, FrameWire::kMaxFrameSize + 1));
}

// Builds a frame from items given as {id, data...}.
Bytes frameOf(const std::vector<Bytes>& items)
{
    // The length byte counts only the data, so {0x40, 5, 6} becomes 40 02 05 06 and a bare {0x60}
    // becomes 60 00. Each item must hold at least its id, because it[0] is read unchecked.
    Bytes area;
    for (const Bytes& it : items) {
        area.push_back(it[0]);
        area.push_back(static_cast<uchar>(it.size() - 1));
        area.insert(area.end(), it.begin() + 1, it.end());
    }
    uchar len = 0;
    const uchar* f = buildFrameFromParts(area.data(), static_cast<uchar>(area.size()), nullptr, &len);
    return Bytes(f, f + len);
}

TEST(Builders, WorkedFrameFromOneItem)
{
    const uchar data = 0x01;
    // Goes in as the data length, 1, and comes back as the item size, 3: id, length byte and data.
    uchar n = 1;
    const uchar* item = buildItem(0x11, &data, &n);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(n, 3);
    const Bytes itemCopy(item, item + n);
    EXPECT_EQ(itemCopy, (Bytes{0x11, 0x01, 0x01}));

    uchar total = 0;
    const uchar* frame = buildFrameFromParts(itemCopy.data(), n, nullptr, &total);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Bytes(frame, frame + total), (Bytes{0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0xE0, 0x98}));
}

TEST(Builders, TwoPartsFormOneCheckedFrame)
{
    const uchar a[] = {1, 2, 3, 4};
    uchar n = sizeof a;
    const uchar* item = buildItem(0x20, a, &n);
    // Copied at once, because the next buildItem call may reuse the storage behind the pointer.
    const Bytes first(item, item + n);
    uchar m = 3;
    const uchar b[] = {9, 8, 7};
    // The second part may be the builders' own last result.
    const uchar* second = buildItem(0x90, b, &m);
    // Goes in as the size of the second part, 5, and comes back as the size of the whole frame: 3
    // header bytes, 6 and 5 item bytes and 2 CRC bytes make 16. The length byte is 13, the same
    // sum without the header.
    uchar total = m;
    const uchar* frame = buildFrameFromParts(first.data(), static_cast<uchar>(first.size()), second, &total);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(total, 3 + 6 + 5 + 2);
    // The last two bytes are taken from the frame itself, so this comparison covers only header
    // and items; checkFrame below judges the CRC.
    EXPECT_EQ(Bytes(frame, frame + total),
              (Bytes{0xAB, 0x0E, 13, 0x20, 4, 1, 2, 3, 4, 0x90, 3, 9, 8, 7, frame[14], frame[15]}));
    QNProtocolBase parser;
    EXPECT_TRUE(parser.checkFrame(frame, total));
    EXPECT_EQ(countItems(frame), 2);
}

TEST(Builders, RefuseResultsThatCannotBeFramed)
{
    std::vector<uchar> big(255, 0x42);
    // An item is its data plus 2 bytes, and its size has to fit one byte. 253 data bytes give 255
    // and pass; 254 would give 256 and are refused with null, leaving n as it was.
    uchar n = 254;
    EXPECT_EQ(buildItem(1, big.data(), &n), nullptr);
    EXPECT_EQ(n, 254);
    n = 253;
    EXPECT_NE(buildItem(1, big.data(), &n), nullptr);
    EXPECT_EQ(n, 255);

    // One byte more than fits: 3 + 250 + 1 + 2 is 256. Without the second part the frame is 255
    // bytes, the largest possible, and its length byte is 252. On refusal the length argument
    // again keeps its value.
    uchar second = 1;
    EXPECT_EQ(buildFrameFromParts(big.data(), 250, big.data(), &second), nullptr);
    EXPECT_EQ(second, 1);
    second = 0;
    const uchar* largest = buildFrameFromParts(big.data(), 250, nullptr, &second);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(second, 255);
    EXPECT_EQ(largest[2], 252);
}

struct ItemCase
{
    const char* name;
    Bytes frame;
    int count;
    // For each index: expected id and outLen, or id -1 for "no item".
    std::vector<std::pair<int, int>> items;
};

class ItemWalk : public ::testing::TestWithParam<ItemCase>
{};

TEST_P(ItemWalk, CountAndGetAgree)
{
    const ItemCase& c = GetParam();
    EXPECT_EQ(countItems(c.frame.data()), c.count);
    for (size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE(i);
        // Preset to a value that no case expects, so a getItem that returns an item without
        // setting the length is noticed.
        uchar len = 0xEE;
        const uchar* item = getItem(c.frame.data(), static_cast<uchar>(i), &len);
        // For a missing item only the null result counts; what getItem leaves in len is not
        // checked.
        if (c.items[i].first < 0) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item[0], c.items[i].first);
        EXPECT_EQ(len, c.items[i].second);
    }
}

// Byte 4 is the data length of the first item, after three header bytes and the item's id. The CRC
// is not renewed, which does no harm here because the walk does not check it.
Bytes withFirstItemLength(Bytes frame, uchar n)
{
    frame[4] = n;
    return frame;
}

// In the case without items the walk takes the CRC bytes for an item, so 85 81 comes back as id
// 0x85 with length 0x81. Callers must check the frame and its contents themselves before relying
// on a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Frames, ItemWalk,
    ::testing::Values(
        ItemCase{"WorkedFrame", {0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0xE0, 0x98}, 1, {{0x11, 1}, {-1, 0}}},
        // Index 0 gives the data length, later indexes the whole item size.
        ItemCase{"ThreeItems",
                 frameOf({{0x01, 1, 2, 3}, {0x40, 5, 6}, {0x60, 7}}),
                 3,
                 {{0x01, 3}, {0x40, 4}, {0x60, 3}, {-1, 0}}},
        // Only more than two remaining bytes are looked at for a further item.
        ItemCase{"TrailingEmptyItemIsNotCounted", frameOf({{0x01, 1}, {0x60}}), 1, {{0x01, 1}, {-1, 0}}},
        ItemCase{"NoItemsStillCountsOne", {0xAB, 0x0E, 0x02, 0x85, 0x81}, 1, {{0x85, 0x81}, {-1, 0}}},
        // A second item that runs past the area is counted and returned.
        ItemCase{"OverlongLastItem",
                 [] {
                     Bytes f = frameOf({{0x01, 1}, {0x02, 1, 2, 3, 4, 5}});
                     // The first item fills bytes 3 to 5, so byte 6 is the second id and byte 7
                     // its length. With 9 there, the reported size is 9 + 2 = 11, although only 5
                     // data bytes follow.
                     f[7] = 9;
                     return f;
                 }(),
                 2,
                 {{0x01, 1}, {0x02, 11}, {-1, 0}}},
        // Data length bytes 254 and 255 must end the walk, not wrap it.
        ItemCase{"FirstLength254",
                 withFirstItemLength(frameOf({{0x01, 1, 2, 3, 4, 5, 6}}), 254),
                 1,
                 {{0x01, 254}, {-1, 0}}},
        // Length bytes 0 and 1 leave no item area: nothing past the frame is read.
        ItemCase{"LengthByte0", {0xAB, 0x0E, 0x00}, 1, {{-1, 0}, {-1, 0}}},
        ItemCase{"LengthByte1", {0xAB, 0x0E, 0x01, 0x00}, 1, {{-1, 0}, {-1, 0}}},
        ItemCase{"SecondLength255",
                 [] {
                     Bytes f = frameOf({{0x01, 1}, {0x02, 1, 2, 3, 4, 5}});
                     // The size 255 + 2 = 257 does not fit the byte-wide output and is reported as
                     // 1, as the expected value shows. The walk must still end after this item.
                     f[7] = 255;
                     return f;
                 }(),
                 2,
                 {{0x01, 1}, {0x02, 1}, {-1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LittleEndian, HelpersRoundTrip)
{
    uchar b[4];
    // The low byte goes first, so 0x0EAB is stored as AB 0E, the order of the sync bytes in a
    // frame.
    le::writeU16(b, 0x0EAB);
    EXPECT_EQ(b[0], FrameWire::kSync1);
    EXPECT_EQ(b[1], FrameWire::kSync2);
    EXPECT_EQ(le::readU16(b), FrameWire::kSyncWord);
    le::writeI32(b, -123456789);
    EXPECT_EQ(le::readI32(b), -123456789);
    // -123456789 is 0xF8A432EB in two's complement, so the lowest byte, EB, comes first.
    EXPECT_EQ(b[0], 0xEB);
    le::writeI16(b, -100);
    EXPECT_EQ(le::readI16(b), -100);
    le::writeF32(b, 1.5f);
    EXPECT_EQ(le::readF32(b), 1.5f);
    // The same four bytes read as an integer give the IEEE 754 pattern of 1.5, which fixes the
    // byte order as well as the round trip.
    EXPECT_EQ(le::readU32(b), 0x3FC00000u);
}

}  // namespace
