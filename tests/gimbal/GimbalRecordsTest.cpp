/*
 * Pins the byte layout of the gimbal's datagrams: known values are encoded, the raw bytes compared
 * with tables, and the same bytes decoded again. The raw comparison matters because an encoder and
 * a decoder that share a mistake would still agree with each other. Each test builds its own
 * records and shares no state with the others. A change of layout has to be made in the expected
 * bytes here too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wire/GimbalRecords.h"

using namespace GimbalRecords;

namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n)
{
    return std::vector<uint8_t>(p, p + n);
}

}  // namespace

// Angles are in degrees, a and b in ten-thousandths; expected is the whole 14-byte datagram.
struct TrackerCommandCase
{
    float yaw, pitch;
    int16_t a, b, fovTenths;
    uint8_t command;
    std::vector<uint8_t> expected;
};

TEST(GimbalRecordsTest, TrackerCommandBytes)
{
    // Angles travel big-endian as 65536ths of a turn, the words after them little-endian: 45 deg
    // is 8192, sent as 20 00, while a field of view of 460 is 0x01CC, sent as CC 01. A scales by
    // 960/10000 and B by 540/10000, so 5000 becomes 480 (E0 01) and 2000 becomes 108 (6C 00).
    const TrackerCommandCase cases[] = {
        // Pitch -90 is C0 00 big-endian; yaw 359.9f keeps 65517.79 until the fraction is dropped.
        {359.9f,
         -90.0f,
         10000,
         -10000,
         460,
         kTrackerLockCentre,
         {4, 2, 0, 7, 0xFF, 0xED, 0xC0, 0x00, 0xC0, 0x03, 0xE4, 0xFD, 0xCC, 0x01}},
        {90.0f, 45.0f, 0, 0, 240, kTrackerNone, {4, 0, 0, 7, 0x40, 0x00, 0x20, 0x00, 0, 0, 0, 0, 0xF0, 0x00}},
        // -100 deg = -18204.4 -> 0xB8E4; A = -1 and B = -18 scale to 0 (towards zero).
        {0.0f,
         -100.0f,
         -1,
         -18,
         1800,
         kTrackerRelease,
         {4, 1, 0, 7, 0, 0, 0xB8, 0xE4, 0, 0, 0, 0, 0x08, 0x07}},
        {180.0f,
         0.0f,
         5000,
         2000,
         460,
         kTrackerLockAtPosition,
         {4, 3, 0, 7, 0x80, 0x00, 0, 0, 0xE0, 0x01, 0x6C, 0x00, 0xCC, 0x01}},
    };
    for (const auto& c : cases) {
        TrackerCommand tc;
        tc.command = c.command, tc.yaw = c.yaw, tc.pitch = c.pitch, tc.a = c.a, tc.b = c.b,
        tc.fovTenths = c.fovTenths;
        const auto out = EncodeTrackerCommand(tc);
        EXPECT_EQ(c.expected, Bytes(out.data(), out.size())) << "yaw " << c.yaw << " pitch " << c.pitch;
        TrackerCommandWords w;
        // Only the command and the field of view are read back; the angles, A and B rest on the
        // byte comparison above.
        ASSERT_TRUE(DecodeTrackerCommand(out.data(), int(out.size()), &w));
        EXPECT_EQ(c.command, w.command);
        EXPECT_EQ(c.fovTenths, w.fovTenths);
    }
}

struct StatusCase
{
    Status in;
    int16_t yaw, pitch, rateX, rateY, rateZ;
};

TEST(GimbalRecordsTest, StatusWordsAndFixedBytes)
{
    // Angles travel in tenths and rates in hundredths, cut towards zero: 1.239 gives 123 and
    // -0.019 gives -1. As a float, 359.9 lies just below that value, so its word is 3598 and not
    // 3599.
    const StatusCase cases[] = {
        {{kTrackingFlag, 359.9f, -90.0f, 0.0f, 0.0f, 0.0f}, 3598, -900, 0, 0, 0},
        {{0, 0.0f, 45.0f, 1.239f, -0.019f, 30.0f}, 0, 450, 123, -1, 3000},
        {{0, 123.45f, -100.0f, -327.0f, 327.67f, -0.5f}, 1234, -1000, -32700, 32767, -50},
    };
    for (const auto& c : cases) {
        const auto out = EncodeStatus(c.in);
        // Fatal on a mismatch, because the checks below index up to byte 18.
        ASSERT_EQ(19u, out.size());
        EXPECT_EQ(c.in.trackingFlag, out[0]);
        EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Bytes(&out[9], 4));
        EXPECT_EQ(0xE1, out[13]);
        EXPECT_EQ(0x96, out[14]);
        EXPECT_EQ((std::vector<uint8_t>{0, 0}), Bytes(&out[17], 2));
        StatusWords w;
        ASSERT_TRUE(DecodeStatus(out.data(), int(out.size()), &w));
        EXPECT_EQ(c.yaw, w.yawTenths);
        EXPECT_EQ(c.pitch, w.pitchTenths);
        EXPECT_EQ(c.rateX, w.rateX);
        EXPECT_EQ(c.rateY, w.rateY);
        EXPECT_EQ(c.rateZ, w.rateZ);
    }
}

TEST(GimbalRecordsTest, ScaledValuesKeepTheirLow16Bits)
{
    Status s;
    s.rateZ = 400.0f;  // 40000 does not fit an int16: its low 16 bits travel
    const auto out = EncodeStatus(s);
    // Read unsigned, since the same bits are -25536 as an int16. An encoder that clamped would
    // send 32767 and fail here.
    EXPECT_EQ(uint16_t(40000), le::readU16(&out[kStRateZ]));
}

struct DecodeCase
{
    std::vector<uint8_t> datagram;
    bool command, report;
};

TEST(GimbalRecordsTest, DecodersCheckTypeAndLength)
{
    Command c;
    c.a = -1234, c.b = 567, c.mode = 49, c.enable = 0x22, c.zoom = 25;
    const auto cmd = EncodeCommand(c);
    TrackerReport r;
    r.state = 2, r.x = -960, r.y = 540;
    const auto rep = EncodeTrackerReport(r);
    std::vector<uint8_t> cmdBytes(cmd.begin(), cmd.end()), repBytes(rep.begin(), rep.end());
    std::vector<uint8_t> longer = cmdBytes;
    longer.push_back(0xAA);
    // A trailing byte is accepted but a missing one is not, so a command's length is a minimum.
    // The empty vector may hand over a null pointer with length 0, so the length must be judged
    // before a byte is read.
    const DecodeCase cases[] = {
        {cmdBytes, true, false},
        {longer, true, false},
        {std::vector<uint8_t>(cmdBytes.begin(), cmdBytes.end() - 1), false, false},
        {repBytes, false, true},
        {std::vector<uint8_t>(repBytes.begin(), repBytes.end() - 1), false, false},
        {{0x81, 0, 0}, false, false},
        {{}, false, false},
        {{0x82, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, false, false},
    };
    for (const auto& d : cases) {
        Command outC;
        TrackerReport outR;
        EXPECT_EQ(d.command, DecodeCommand(d.datagram.data(), int(d.datagram.size()), &outC))
            << d.datagram.size();
        EXPECT_EQ(d.report, DecodeTrackerReport(d.datagram.data(), int(d.datagram.size()), &outR))
            << d.datagram.size();
        // The command's fields all hold different values, so two swapped fields would show.
        if (d.command) {
            EXPECT_EQ(-1234, outC.a);
            EXPECT_EQ(567, outC.b);
            EXPECT_EQ(49, outC.mode);
            EXPECT_EQ(0x22, outC.enable);
            EXPECT_EQ(25, outC.zoom);
        }
        if (d.report) {
            EXPECT_EQ(2, outR.state);
            EXPECT_EQ(-960, outR.x);
            EXPECT_EQ(540, outR.y);
        }
    }
}

TEST(GimbalRecordsTest, ModeToTrackerCommand)
{
    // 8 locks at the centre, 9 releases and 49 locks at a position; the other modes tried give 0,
    // no command.
    const std::pair<uint8_t, uint8_t> cases[] = {{8, 2}, {9, 1}, {49, 3}, {0, 0}, {7, 0}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, TrackerCommandForMode(c.first)) << int(c.first);
}
