/*
 * Pins the byte layouts of the little-endian datagrams that carry a position, a target record, a
 * path list and the show, drive and placement controls. MakePosition scales doubles to integers,
 * EncodePosition writes them as 22 bytes, and target records and placements put a type prefix in
 * front of that message. Expected bytes are mostly spelled out as literals, so an encoder and a
 * decoder that agree on a wrong layout still fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "wire/TargetDatagrams.h"

using namespace TargetWire;

TEST(TargetWire, PositionMessageBytesDropFractions)
{
    // Degrees are scaled by 1e7, elevation by 1000, velocities by 100 and heading by 10, and the
    // remainder is dropped: 0.009 becomes 0 and 123.45 becomes 1234, which is 0x04d2 and travels
    // as d2 04.
    const PositionMessage m = MakePosition(30.5, -121.5, 12.3456, 1.239, -0.5, 0.009, 123.45);
    uint8_t bytes[kPositionSize];
    EncodePosition(m, bytes);
    const uint8_t expected[kPositionSize] = {0x06, 0x11, 0x40, 0xee, 0x2d, 0x12, 0x40, 0x92,
                                             0x94, 0xb7, 0x39, 0x30, 0x00, 0x00, 0x7b, 0x00,
                                             0xce, 0xff, 0x00, 0x00, 0xd2, 0x04};
    EXPECT_EQ(0, std::memcmp(expected, bytes, kPositionSize));

    const PositionMessage back = DecodePosition(bytes);
    EXPECT_EQ(305000000, back.latitude);
    EXPECT_EQ(-1215000000, back.longitude);
    EXPECT_EQ(12345, back.elevation);
    EXPECT_EQ(123, back.velNorth);
    EXPECT_EQ(-50, back.velEast);
    EXPECT_EQ(0, back.velDown);
    EXPECT_EQ(1234, back.heading);
}

TEST(TargetWire, ScalingTruncatesTowardsZeroAndSaturates)
{
    // Negative inputs tell truncation from flooring: -0.00000019 scales to -1.9 and must give -1,
    // not -2.
    const PositionMessage m = MakePosition(-0.00000019, 0, -1.9999, -0.019, 0, 0, 359.99);
    EXPECT_EQ(-1, m.latitude);
    EXPECT_EQ(-1999, m.elevation);
    EXPECT_EQ(-1, m.velNorth);
    EXPECT_EQ(3599, m.heading);
    // Values that do not fit are clamped rather than undefined.
    const PositionMessage big = MakePosition(1e300, -1e300, std::nan(""), 0, 0, 0, 0);
    EXPECT_EQ(INT32_MAX, big.latitude);
    EXPECT_EQ(INT32_MIN, big.longitude);
    EXPECT_EQ(0, big.elevation);
}

TEST(TargetWire, TargetRecordIsTypeWordThenMessage)
{
    const PositionMessage m = MakePosition(1, 2, 3, 0, 0, 0, 90);
    const std::vector<uint8_t> record = EncodeTargetRecord(m);
    ASSERT_EQ(26u, record.size());
    // The type 5 takes four bytes here but a single byte in a placement, hence 26 bytes against 23
    // for the same message.
    EXPECT_EQ((std::vector<uint8_t>{5, 0, 0, 0, 6, 17}),
              std::vector<uint8_t>(record.begin(), record.begin() + 6));
    uint8_t alone[kPositionSize];
    EncodePosition(m, alone);
    EXPECT_EQ(0, std::memcmp(alone, record.data() + 4, kPositionSize));
}

TEST(TargetWire, PathListLayout)
{
    PathPoint a;
    a.latitude = 30.25;
    a.longitude = 120.125;
    a.elevation = 15.5;
    a.speed = 12.5f;
    a.heading = 400;
    const std::vector<uint8_t> list = EncodePathList({a, a});
    // 85 fits a 5-byte header (one byte, then the 32-bit count) and two 40-byte points. The checks
    // below read the second point, so they also cover the stride.
    ASSERT_EQ(85u, list.size());
    EXPECT_EQ(1, list[0]);
    EXPECT_EQ(2u, le::readU32(&list[1]));
    const uint8_t* p = &list[kPathHeaderSize + kPathPointSize];
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(0, p[1]);
    EXPECT_DOUBLE_EQ(30.25, le::readF64(p + 2));
    EXPECT_DOUBLE_EQ(120.125, le::readF64(p + 10));
    EXPECT_DOUBLE_EQ(15.5, le::readF64(p + 18));
    EXPECT_FLOAT_EQ(12.5f, le::readF32(p + 26));
    EXPECT_EQ(0x90, p[30]);
    EXPECT_EQ(0x01, p[31]);
    const PathPoint back = DecodePathPoint(p);
    EXPECT_EQ(400, back.heading);
    // A stored heading above 360 reads as 0 instead of wrapping to 40, while 360 itself is kept.
    EXPECT_DOUBLE_EQ(0.0, PointHeading(back.heading));
    EXPECT_DOUBLE_EQ(360.0, PointHeading(360));
    EXPECT_DOUBLE_EQ(359.0, PointHeading(359));
}

TEST(TargetWire, ControlDatagrams)
{
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x01}), EncodeShow(1));
    // -10 is the single signed byte 0xF6; the zero after it is not a sign extension.
    EXPECT_EQ((std::vector<uint8_t>{4, 0xF6, 0, 20, 0}), EncodeDrive(-10, 20));
    const std::vector<uint8_t> place = EncodePlacement(MakePosition(1, 1, 1, 0, 0, 0, 0));
    ASSERT_EQ(23u, place.size());
    EXPECT_EQ(5, place[0]);
    EXPECT_EQ(6, place[1]);
    EXPECT_EQ(17, place[2]);
}
