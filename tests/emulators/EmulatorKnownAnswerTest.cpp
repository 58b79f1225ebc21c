// The gimbal-line and tracker-board emulators, which the demo trusts to read
// what the console sends, against bytes written out by hand: their decoding
// of the feedback frame and of the board frames A, B and C, and the frames
// they send themselves.
#include "GimbalLineEmulator.h"
#include "SerialLine.h"
#include "TrackerBoardEmulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HexBytes.h"

namespace {

// Each byte becomes two digits and a space, the last one too. A search for one such string in
// another can therefore match only at a byte boundary. Three characters and the terminator fill b.
std::string hexText(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

// The emulator on one end of a pseudo-terminal, the test on the other.
struct EmulatorLine
{
    EmulatorLine()
    {
        std::string error;
        EXPECT_TRUE(emulator.openPty("", error)) << error;
        EXPECT_TRUE(test.openDevice(emulator.slaveName(), error)) << error;
    }

    // What the emulator wrote within ms.
    std::vector<uint8_t> read(size_t want, int ms)
    {
        std::vector<uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        uint8_t buf[512];
        // May return less than want when the time is up, and more, because a chunk is appended
        // whole. A caller that compares exactly has to cut the result itself.
        while (out.size() < want && std::chrono::steady_clock::now() < end) {
            const int n = test.read(buf, sizeof buf, 20);
            if (n > 0)
                out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

    void write(const char* hex)
    {
        const auto bytes = hexBytes(hex);
        ASSERT_TRUE(test.write(bytes.data(), bytes.size()));
    }

    SerialLine emulator, test;
};

// Polls every 2 ms. The condition is asked once more after the deadline, so one that came true
// during the last sleep still counts.
bool waitFor(const std::function<bool()>& pred, int ms = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The console's feedback frames (item 0x20, then 0x90), as its own known-answer table has them.
TEST(GimbalLineEmulatorKnownAnswer, DecodesFeedbackFrames)
{
    struct Row
    {
        const char* frame;
        bool tracking;
        uint8_t status;
        int16_t pitchHundredths, yawHundredths;
        double pitch, yaw, rateX, rateY, rateZ;
    };
    // Numbers are little-endian. In the first row 3A EE is 0xEE3A, or -4550 hundredths, and 64 7D
    // 00 00 is 32100 thousandths, giving a rateX of 32.1. The second row's yaw of 370 degrees is
    // 37000 hundredths, 0x9088, which does not fit int16_t and reads as -28536; the yaw in degrees
    // must still come out as 370.
    const Row rows[] = {
        {"AB 0E 3A"
         " 20 1B 00 55 00 00 00 00 00 00 00 00 00 00 00 00 3A EE 00 00 78 69 00 00 00 00 00 00 00"
         " 90 19 01 44 4E FF FF BC 02 00 00 B0 1E 04 00 64 7D 00 00 26 16 00 00 CC CF FF FF"
         " 55 12",
         true, 0x55, -4550, 27000, -45.5, 270.0, 32.1, 5.67, -12.34},
        {"AB 0E 3A"
         " 20 1B 00 54 00 00 00 00 00 00 00 00 00 00 00 00 94 11 00 00 88 90 00 00 00 00 00 00 00"
         " 90 19 00 C8 AF 00 00 00 00 00 00 50 A5 05 00 F6 FF FF FF 00 00 FB FF F6 FF 04 00"
         " 3D 3C",
         false, 0x54, 4500, int16_t(0x9088), 45.0, 370.0, -0.01, -327.68, 327.67},
    };
    GimbalLineEmulator emulator;
    for (const Row& row : rows) {
        std::vector<uint8_t> frame = hexBytes(row.frame);
        // 3 bytes of header, 2 + 27 for item 0x20, 2 + 25 for item 0x90 and 2 closing bytes make
        // 61. The third byte, 0x3A = 58, counts all that follow it.
        ASSERT_EQ(frame.size(), 61u);
        emulator.onFrame(true, frame.data(), int(frame.size()));
        GimbalLineEmulator::Feedback f;
        ASSERT_TRUE(emulator.latest(f));
        EXPECT_EQ(f.tracking, row.tracking);
        EXPECT_EQ(f.status, row.status);
        EXPECT_EQ(f.pitchHundredths, row.pitchHundredths);
        EXPECT_EQ(f.yawHundredths, row.yawHundredths);
        EXPECT_DOUBLE_EQ(f.pitch, row.pitch);
        EXPECT_DOUBLE_EQ(f.yaw, row.yaw);
        EXPECT_DOUBLE_EQ(f.rateX, row.rateX);
        EXPECT_DOUBLE_EQ(f.rateY, row.rateY);
        EXPECT_DOUBLE_EQ(f.rateZ, row.rateZ);
    }
    EXPECT_EQ(emulator.stats().feedbackGood, 2u);
}

TEST(GimbalLineEmulatorKnownAnswer, SendsNavigationCommandAndModeFrames)
{
    EmulatorLine line;
    GimbalLineEmulator emulator;
    GimbalLineEmulator::Options options;
    options.rateHz = 10;
    options.navigation.latitude = 31.7654321;
    options.navigation.longitude = -122.456789;
    options.navigation.altitude = 123.456;
    options.navigation.time = 0x24C85A4F;  // 2019-03-04 05:41:15
    options.pitchRate = 0x1234;
    options.yawRate = -1234;
    std::string error;
    ASSERT_TRUE(emulator.start(line.emulator, options, error)) << error;
    // Latitude 31 05 EF 12, longitude AE 93 02 B7, altitude 40 E2 01 00, time 4F 5A C8 24.
    const auto nav = hexBytes("AB 0E 35 01 31 00 31 05 EF 12 AE 93 02 B7 00 00 00 00 40 E2 01 00"
                              " 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // data bytes 17..30
                              " 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // 31..44
                              " 4F 5A C8 24 7F 46");
    // Low byte first, 34 12 is the pitch rate 0x1234 and 2E FB is 0xFB2E, the yaw rate -1234.
    const auto command = hexBytes("AB 0E 0C 40 08 34 12 00 00 2E FB 00 00 62 6D");
    std::vector<uint8_t> want = nav;
    want.insert(want.end(), command.begin(), command.end());
    auto got = line.read(want.size(), 1000);
    // Later cycles may already have been read, so only the first navigation and command frames are
    // compared.
    got.resize(std::min(got.size(), want.size()));
    EXPECT_EQ(hexText(got), hexText(want));

    emulator.requestZoom(1);
    emulator.sendMode(3, 0x0321, -1110);
    // The cycle that takes the requests is navigation, a command whose zoom byte is now 01, then
    // the mode frame, where 21 03 is 0x0321 and AA FB is -1110.
    want = nav;
    for (const char* f :
         {"AB 0E 0C 40 08 34 12 00 00 2E FB 01 00 63 FD", "AB 0E 0B 60 07 03 21 03 00 00 AA FB E0 63"}) {
        const auto bytes = hexBytes(f);
        want.insert(want.end(), bytes.begin(), bytes.end());
    }
    // A cycle may have gone out before the requests: look for the one that took them.
    const std::string text = hexText(line.read(4 * want.size(), 600));
    // The 340 bytes asked for span more than four ordinary cycles of 71 bytes, which leaves room
    // for the one with the requests to appear whole.
    EXPECT_NE(text.find(hexText(want)), std::string::npos) << text;
    emulator.stop();
}

// 48 bytes, the last being the low byte of the sum of the others: 7E + 7E + 44 + 26 is 0x166,
// hence 66.
const char* const kFrameA = "7E 7E 44 00 00 26 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                            " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 66";
// Carries the position as two little-endian signed values: 23 01 is 291 and BB FF is -69.
const char* const kFrameBAt = "7E 7E 44 00 00 71 FE 23 01 BB FF 01 01 3C 00 00 00 00 00 00 00 00 00 00"
                              " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 CB";
// E3 07 is the year 2019 and 29 0F the time 41:15. Yaw and pitch follow as floats, 00 00 B4 C2
// being -90, then latitude and longitude as doubles and altitude as a float.
const char* const kFrameC = "7E 7E 44 00 00 83 17 E3 07 03 04 05 29 0F 00 00 00 B4 C2 00 00 36 C2 00"
                            " 00 00 00 01 CF AC 5B F3 C3 3F 40 0B 0B EE 07 3C 9D 5E C0 79 E9 F6 42 1E";

TEST(TrackerBoardEmulatorKnownAnswer, ClassifiesBoardFrames)
{
    using Kind = TrackerBoardEmulator::Kind;
    struct Row
    {
        const char* what;
        const char* frame;
        bool good;
        Kind kind;
    };
    const Row rows[] = {
        {"A", kFrameA, true, Kind::Release},
        {"B default",
         "7E 7E 44 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40",
         true, Kind::DefaultLock},
        {"B at the centre",
         "7E 7E 44 00 00 71 FE 00 00 00 00 01 01 3C 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ED",
         true, Kind::Lock},
        {"B at a position", kFrameBAt, true, Kind::Lock},
        {"C", kFrameC, true, Kind::Status},
        {"A with a wrong checksum",
         "7E 7E 44 00 00 26 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 67",
         false, Kind::Release},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto f = hexBytes(row.frame);
        ASSERT_EQ(f.size(), 48u);
        // Starts as Status so that a row expecting another kind passes only if classify() has
        // written its answer.
        Kind kind = Kind::Status;
        ASSERT_EQ(TrackerBoardEmulator::classify(f.data(), kind), row.good);
        if (row.good) {
            EXPECT_EQ(int(kind), int(row.kind));
        }
    }
}

TEST(TrackerBoardEmulatorKnownAnswer, DecodesTheStatusFrame)
{
    const auto f = hexBytes(kFrameC);
    const TrackerBoardEmulator::BoardStatus s = TrackerBoardEmulator::decodeStatus(f.data());
    EXPECT_EQ(s.year, 2019);
    EXPECT_EQ(s.month, 3);
    EXPECT_EQ(s.day, 4);
    EXPECT_EQ(s.hour, 5);
    EXPECT_EQ(s.minute, 41);
    EXPECT_EQ(s.second, 15);
    // Exact comparison works because the frame holds the bit patterns of these very numbers;
    // decoding must copy them without arithmetic.
    EXPECT_EQ(s.yaw, -90.0f);
    EXPECT_EQ(s.pitch, -45.5f);
    EXPECT_EQ(s.latitude, 31.7654321);
    EXPECT_EQ(s.longitude, -122.456789);
    EXPECT_EQ(s.altitude, 123.456f);
}

// A lock frame at x 291, -y FF BB locks the board there; its status frames
// then carry that position, and frame A releases it.
TEST(TrackerBoardEmulatorKnownAnswer, FollowsLockAndReleaseFrames)
{
    EmulatorLine line;
    TrackerBoardEmulator emulator;
    TrackerBoardEmulator::Options options;
    options.rateHz = 50;
    std::string error;
    ASSERT_TRUE(emulator.start(line.emulator, options, error)) << error;
    // Nothing is locked yet, but this release is still counted, which makes the final count 2.
    line.write(kFrameA);
    line.write(kFrameBAt);
    int16_t x = 0, y = 0;
    ASSERT_TRUE(waitFor([&] { return emulator.locked(&x, &y); }));
    EXPECT_EQ(x, 291);
    EXPECT_EQ(y, -69);
    // At 50 Hz a status frame is due about every 20 ms, so 60 ms of reading discards those sent
    // before the lock.
    line.read(4096, 60);
    // A status frame is 8 bytes, so 16 bytes in a row hold a whole one wherever reading began.
    const auto status = line.read(16, 500);
    ASSERT_GE(status.size(), 16u);
    // Two whole frames after the ones that may have been cut by the drain.
    const std::string text = hexText(status);
    // The closing 9C is the low byte of the sum of the seven bytes before it, 0x29C.
    EXPECT_NE(text.find("BB 01 23 01 BB FF 02 9C "), std::string::npos) << text;

    line.write(kFrameA);
    ASSERT_TRUE(waitFor([&] { return !emulator.locked(); }));
    line.read(4096, 60);
    EXPECT_NE(hexText(line.read(16, 500)).find("BB 01 00 00 00 00 00 BC "), std::string::npos);
    const TrackerBoardEmulator::Stats stats = emulator.stats();
    EXPECT_EQ(stats.releaseFrames, 2u);
    EXPECT_EQ(stats.lockFrames, 1u);
    EXPECT_EQ(stats.badFrames, 0u);
    emulator.stop();
}

}  // namespace
