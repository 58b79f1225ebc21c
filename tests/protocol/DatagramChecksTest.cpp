// The layout checks the console's UDP sides apply before relaying.
#include "wire/DatagramChecks.h"
#include "wire/GimbalRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uchar>;

// AB 0E L, the items, the CRC low byte first.
Bytes frameOf(const Bytes& items)
{
    // The length byte counts the items and the CRC but not the three header bytes. Five item bytes
    // give a length of 7 and a frame of 10 bytes.
    Bytes f = {FrameWire::kSync1, FrameWire::kSync2, uchar(items.size() + FrameWire::kCrcSize)};
    f.insert(f.end(), items.begin(), items.end());
    // Covers the sync bytes and the length as well as the items, so it must be computed before the
    // CRC itself is appended.
    const uint16_t crc = crc16(f.data(), uchar(f.size()));
    f.push_back(uchar(crc));
    f.push_back(uchar(crc >> 8));
    return f;
}

// Takes the bytes by value, so the caller's frame stays intact and can serve for the next case.
// The returned temporary lives until the end of the full expression, which is why calling data()
// on it inside an argument list works.
Bytes with(Bytes b, size_t at, uchar value)
{
    b[at] = value;
    return b;
}

Bytes plus(Bytes b, uchar value)
{
    b.push_back(value);
    return b;
}

TEST(DatagramChecks, WholeFrames)
{
    const Bytes frame = frameOf({0x63, 3, 1, 2, 3});
    Bytes two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    const Bytes longest = frameOf(Bytes(FrameWire::kMaxItemArea, 0x11));
    // Carries a CRC computed over its own bytes, so the length alone is the reason to refuse it.
    const Bytes tooLong = frameOf(Bytes(FrameWire::kMaxItemArea + 1, 0x11));
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool whole;
    };
    // A datagram must hold exactly one frame: a missing byte, an extra byte and a second valid
    // frame behind the first are all refused. A frame without items is still whole, its length
    // byte being just the 2 of the CRC.
    const Case cases[] = {
        {"one frame", frame, true},
        {"no items", frameOf({}), true},
        {"the longest frame", longest, true},
        {"a length above the largest", tooLong, false},
        {"cut short", Bytes(frame.begin(), frame.end() - 1), false},
        {"a byte beyond", plus(frame, 0), false},
        {"two frames", two, false},
        {"bad CRC", with(frame, frame.size() - 1, uchar(frame.back() ^ 1)), false},
        {"bad first sync byte", with(frame, 0, 0xAA), false},
        {"bad second sync byte", with(frame, 1, 0x0F), false},
        {"length one more", with(frame, 2, uchar(frame[2] + 1)), false},
        {"length below the CRC", {0xAB, 0x0E, 1, 0xFF}, false},
        {"header only", {0xAB, 0x0E, 2}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWholeFrame(c.bytes.data(), int(c.bytes.size())), c.whole) << c.name;
    // A null pointer is refused even though the length claims 5 bytes.
    EXPECT_FALSE(isWholeFrame(nullptr, 5));
}

TEST(DatagramChecks, GimbalStatus)
{
    using namespace GimbalRecords;
    Status s;
    s.trackingFlag = kTrackingFlag;
    const auto encoded = EncodeStatus(s);
    const Bytes status(encoded.begin(), encoded.end());
    ASSERT_EQ(status.size(), 19u);
    EXPECT_TRUE(isGimbalStatus(status.data(), 19));
    // Byte 0 is changed and the record still passes: the check goes by size and the two marker
    // bytes, not by the values carried.
    EXPECT_TRUE(isGimbalStatus(with(status, 0, 0x12).data(), 19)) << "values are the plug-in's";
    EXPECT_FALSE(isGimbalStatus(with(status, kStMarker0, 0x96).data(), 19));
    EXPECT_FALSE(isGimbalStatus(with(status, kStMarker1, 0xE1).data(), 19));
    EXPECT_FALSE(isGimbalStatus(plus(status, 0).data(), 20));
    EXPECT_FALSE(isGimbalStatus(status.data(), 18));
    // The size is right but the markers are missing, so size alone is not enough.
    EXPECT_FALSE(isGimbalStatus(Bytes(19, 0).data(), 19));
}

TEST(DatagramChecks, TrackerCommand)
{
    using namespace GimbalRecords;
    TrackerCommand c;
    c.command = kTrackerLockAtPosition;
    const auto encoded = EncodeTrackerCommand(c);
    const Bytes command(encoded.begin(), encoded.end());
    ASSERT_EQ(command.size(), 14u);
    EXPECT_TRUE(isTrackerCommand(command.data(), 14));
    // The command byte is not restricted, and even 9 passes. Bytes 0, 2 and 3 are fixed, however,
    // and changing any of them below makes the check fail.
    for (uchar cmd : {0, 1, 2, 3, 9})
        EXPECT_TRUE(isTrackerCommand(with(command, kTcCommand, cmd).data(), 14)) << int(cmd);
    EXPECT_FALSE(isTrackerCommand(with(command, 0, 5).data(), 14));
    EXPECT_FALSE(isTrackerCommand(with(command, 2, 1).data(), 14));
    EXPECT_FALSE(isTrackerCommand(with(command, 3, 6).data(), 14));
    EXPECT_FALSE(isTrackerCommand(command.data(), 13));
    EXPECT_FALSE(isTrackerCommand(plus(command, 0).data(), 15));
}

}  // namespace
