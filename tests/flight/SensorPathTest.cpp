/*
 * Checks the way simulator values become the sensor block, the encrypted sensor frame and the
 * rotor block, and also checks the status text, its colours and the accepted host versions. The
 * SensorBlock tests give a SensorSample straight to the encoder and read the little-endian fields
 * back. The SensorFrames tests go one level up: they set data refs in FakeSim, let FlightBridge
 * run a cycle for a chosen type, then read the blocks or the frame it built. A cycle must run
 * before the blocks are read, since the tests look at what the last cycle left.
 */
#include <gtest/gtest.h>

#include <simhost/DataRefNames.h>

#include <cmath>

#include "FakeSim.h"
#include "FlightBridge.h"
#include "SensorBlockEncoder.h"
#include "SensorCodec.h"
#include "StatusDisplay.h"
#include "VersionCheck.h"

using namespace vkflight;
using namespace vkflight::wire;
namespace names = simhost::DataRefNames;

namespace {
// tm_year counts from 1900 and tm_mon from zero, so month 2 here is expected as 3 in the block.
std::tm someTime()
{
    std::tm t{};
    t.tm_year = 2019 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 41;
    t.tm_sec = 15;
    return t;
}

// Encodes in its constructor, so one can be built as a temporary inside a check. b has no initial
// value, so a byte expected to be 0 has to be written by encode.
struct Encoded
{
    uint8_t b[kSensorBlockSize];
    Encoded(const SensorSample& s, bool gpsFault = false)
    {
        SensorBlockEncoder::encode(s, someTime(), gpsFault, b);
    }
};
}  // namespace

TEST(SensorBlock, PositionHeadingAndTime)
{
    SensorSample s;
    s.psi = 90.0f;
    s.r = 3.5f;
    s.latitude = 31.25;
    s.longitude = -120.5;
    s.elevation = 12.5;
    Encoded e(s);
    EXPECT_EQ(le::readI16(e.b + sen::kPitch), 0);
    EXPECT_EQ(le::readI16(e.b + sen::kRoll), 0);
    // Angles and rates are in tenths: 90.0 gives 900 and 3.5 gives 35. With pitch and roll at zero
    // the heading rate equals r.
    EXPECT_EQ(le::readI16(e.b + sen::kHeading), 900);
    EXPECT_EQ(le::readI16(e.b + sen::kHeadingRate), 35);
    // Degrees times 1e7, held in two places that must agree. The inputs are exact in binary, so
    // exact comparison works.
    EXPECT_EQ(le::readI32(e.b + sen::kLatitude), 312500000);
    EXPECT_EQ(le::readI32(e.b + sen::kLatitude2), 312500000);
    EXPECT_EQ(le::readI32(e.b + sen::kLongitude), -1205000000);
    // The same 12.5 has two scales: times 5000 here, in both copies, and times 1000 in the
    // millimetre field.
    EXPECT_EQ(le::readI32(e.b + sen::kElevation), 62500);
    EXPECT_EQ(le::readI32(e.b + sen::kElevation2), 62500);
    EXPECT_EQ(le::readI32(e.b + sen::kElevationMm), 12500);
    const uint8_t time[6] = {15, 41, 5, 4, 3, 9};
    EXPECT_EQ(0, memcmp(e.b + sen::kSecond, time, 6));
    EXPECT_EQ(e.b[sen::kGpsFix], 5);
    EXPECT_EQ(e.b[sen::kGpsValid], 1);
    EXPECT_EQ(e.b[sen::kFixed116], 40);
    EXPECT_EQ(e.b[sen::kSatellites], 18);
    for (size_t i = 124; i < 128; ++i)
        EXPECT_EQ(e.b[i], 0);
}

TEST(SensorBlock, GpsFaultClearsOnlyTheGpsBytes)
{
    SensorSample s;
    s.latitude = 31.25;
    s.vz = -2.0f;
    Encoded e(s, true);
    EXPECT_EQ(e.b[sen::kGpsFix], 0);
    EXPECT_EQ(e.b[sen::kGpsValid], 0);
    EXPECT_EQ(e.b[sen::kSatellites], 0);
    EXPECT_EQ(le::readI32(e.b + sen::kLatitude), 312500000);
    // Local z points south, so vz = -2 is 2 m/s north, or 2000. Position and velocity must survive
    // the fault.
    EXPECT_EQ(le::readI32(e.b + sen::kVelocityNed), 2000);
}

TEST(SensorBlock, RatesFramesAndAirData)
{
    SensorSample s;
    s.theta = 10.0f;
    s.phi = 30.0f;
    s.p = 1.0f;
    s.q = 2.0f;
    s.r = 3.0f;
    s.vx = 1.5f;   // east
    s.vy = -0.5f;  // up
    s.vz = -4.0f;  // north = 4
    s.ay = 9.0f;
    // 90 degrees about the down axis: body x points east.
    const float h = float(std::sqrt(0.5));
    // Scalar part first: cos 45 and sin 45 degrees, the latter on the third axis.
    s.quat[0] = h;
    s.quat[1] = 0;
    s.quat[2] = 0;
    s.quat[3] = h;
    s.airspeedA = 20.0f;
    s.airspeedBKnots = -3.0f;
    s.density = 1.225f;
    Encoded e(s);
    // Body rates turned into attitude angle rates with pitch 10 and roll 30 degrees. Here qs is
    // about 3.598, so the rates are about 0.232, 1.634 and 3.654 and the fields hold 2, 16 and 36,
    // since the casts drop the fraction.
    const double th = 10 * 0.017453292, ph = 30 * 0.017453292;
    const double qs = 2 * std::sin(ph) + 3 * std::cos(ph);
    EXPECT_EQ(le::readI16(e.b + sen::kPitchRate), int16_t((2 * std::cos(ph) - 3 * std::sin(ph)) * 10));
    EXPECT_EQ(le::readI16(e.b + sen::kRollRate), int16_t((1 + std::tan(th) * qs) * 10));
    EXPECT_EQ(le::readI16(e.b + sen::kHeadingRate), int16_t(qs / std::cos(th) * 10));
    EXPECT_EQ(le::readI16(e.b + sen::kBodyRates + 4), 30);
    // Local axes (east, up, south) become north, east, down: -vz, vx, -vy.
    EXPECT_EQ(le::readI32(e.b + sen::kVelocityNed), 4000);
    EXPECT_EQ(le::readI32(e.b + sen::kVelocityNed + 4), 1500);
    EXPECT_EQ(le::readI32(e.b + sen::kVelocityNed + 8), 500);
    // M^T v: the east component lies along body x, north along -y.
    EXPECT_NEAR(le::readI32(e.b + sen::kVelocityBody), 1500, 1);
    // The tolerance of 1 is needed because h is a rounded root, so a product may fall just under
    // the whole number and be cut.
    EXPECT_NEAR(le::readI32(e.b + sen::kVelocityBody + 4), -4000, 1);
    EXPECT_NEAR(le::readI16(e.b + sen::kRatesRotated), -20, 1);  // M (1,2,3): x = -q
    EXPECT_EQ(le::readI16(e.b + sen::kAccelNed + 4), -900);
    EXPECT_FLOAT_EQ(le::readF32(e.b + sen::kQuaternion), h);
    EXPECT_FLOAT_EQ(le::readF32(e.b + sen::kQuaternion + 12), h);
    EXPECT_EQ(le::readI16(e.b + sen::kAirspeedA), 2000);
    // A negative airspeed is stored as 0, not as a negative number.
    EXPECT_EQ(le::readI16(e.b + sen::kAirspeedB), 0);
    // Half the density times the speed squared: 0.5 x 1.225 x 20 x 20 = 245.
    EXPECT_EQ(le::readI16(e.b + sen::kDynamicPressure), 245);
    EXPECT_EQ(le::readI32(e.b + sen::kDensity), 1225);
    // Out-of-range values saturate.
    s.psi = 1e9f;
    // Without the clamp, converting 1e10 to 16 bits would be undefined. The temporary lives until
    // the whole expression ends, so the pointer into it is still valid here.
    EXPECT_EQ(le::readI16(Encoded(s).b + sen::kHeading), 32767);
}

namespace {
// The bridge is built on sim, so sim must stay declared before it. The two keys share no byte
// value, so using one in place of the other shows up when a frame is decoded.
class SensorFrames : public ::testing::Test
{
protected:
    SensorFrames()
        : bridge(sim)
    {
        for (int i = 0; i < 16; ++i) {
            keys.command[i] = uint8_t(i);
            keys.sensor[i] = uint8_t(0xA0 + i);
        }
        bridge.setKeys(keys);
        bridge.bindModels();
    }
    // Runs one cycle with the given type as command type (design mode).
    void cycleAs(int type)
    {
        // Setting the type this way means no command frame has to be received first.
        bridge.configureDesignMode(FlightBridge::kDesignModeCode, type);
        bridge.runCycle(1.0f);
    }
    FakeSim sim;
    FlightBridge bridge;
    LinkKeys keys;
};
}  // namespace

TEST_F(SensorFrames, FrameDecodesBackToThePlainBlock)
{
    sim[names::kPsi][0] = 90.0;
    sim[names::kLatitude][0] = 31.25;
    sim[names::kElevation][0] = 12.5;
    sim[names::kRotorSpeed] = {100, 200, 300, 400, 0, 0, 0, 0};
    cycleAs(2);
    uint8_t frame[kSensorFrameSize];
    ASSERT_TRUE(bridge.buildSensorFrame(frame));
    // These pointers start without a value, so the parse result must be asserted before they are
    // used.
    const uint8_t *enc, *rotor, *constant;
    ASSERT_EQ(SensorCodec::parseFrame(frame, sizeof frame, &enc, &rotor, &constant),
              SensorCodec::ParseResult::Ok);
    EXPECT_EQ(frame[2], 160);
    Aes128 aes(keys.sensor);
    uint8_t plain[kSensorBlockSize];
    ASSERT_TRUE(SensorCodec::decodeBlock(aes, enc, plain));
    EXPECT_EQ(0, memcmp(plain, bridge.sensorBlock(), kSensorBlockSize));
    EXPECT_EQ(le::readI16(plain + sen::kHeading), 900);
    // Rad/s to rev/min, 60 / (2 pi): 100 gives 954.93, stored as 954.
    EXPECT_EQ(le::readU16(rotor), uint16_t(100 * 9.5492967484));
    EXPECT_EQ(le::readU16(constant), 2230);
    EXPECT_EQ(le::readU16(constant + 2), 509);
    EXPECT_EQ(le::readU32(constant + 4), 0u);

    // One flipped bit must be reported as a CRC error. The frame stays damaged for the next check,
    // which shows that a wrong size is reported ahead of a wrong CRC.
    frame[100] ^= 1;
    EXPECT_EQ(SensorCodec::parseFrame(frame, sizeof frame, &enc, &rotor, &constant),
              SensorCodec::ParseResult::BadCrc);
    EXPECT_EQ(SensorCodec::parseFrame(frame, 162, &enc, &rotor, &constant),
              SensorCodec::ParseResult::BadSize);
}

TEST_F(SensorFrames, RotorBlockByType)
{
    const double k = 9.5492967484;
    sim[names::kRotorSpeed] = {100, -5, 7000, 300, 50, 0, 0, 0};
    // Copies the eight words at each call, so a comparison works on the block as the latest cycle
    // left it.
    auto words = [&] {
        const uint16_t* w = bridge.rotorBlock();
        return std::vector<uint16_t>(w, w + 8);
    };
    // Type 1 stores 0 for a value that does not fit 16 bits: -5 gives -47 and 7000 gives 66845.
    cycleAs(1);
    EXPECT_EQ(words(),
              (std::vector<uint16_t>{uint16_t(100 * k), 0, 0, uint16_t(300 * k), uint16_t(50 * k), 0, 0, 0}));
    cycleAs(2);
    // Type 2 keeps the low 16 bits instead: -47 becomes 65489 and 66845 becomes 1309. The step
    // through int64_t is needed because converting an out-of-range double straight to uint16_t is
    // undefined.
    EXPECT_EQ(words()[1], uint16_t(int64_t(-5 * k)));
    EXPECT_EQ(words()[2], uint16_t(int64_t(7000 * k)));
    // Type 3 takes the fifth input, 50, for both of the first two words, giving 477.
    cycleAs(3);
    EXPECT_EQ(words()[0], uint16_t(50 * k));
    EXPECT_EQ(words()[1], uint16_t(50 * k));
    EXPECT_EQ(words()[2], uint16_t(int64_t(7000 * k)));  // kept from before

    // A new bridge is needed because a block can keep words from an earlier cycle, as type 3 just
    // did. Zeros here show that none of the eight inputs reaches the block under type 4.
    FakeSim other;
    FlightBridge heli(other);
    heli.setKeys(keys);
    heli.bindModels();
    other[names::kRotorSpeed] = {100, 100, 100, 100, 100, 100, 100, 100};
    heli.configureDesignMode(FlightBridge::kDesignModeCode, 4);
    heli.runCycle(1.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(heli.rotorBlock()[i], 0);
}

TEST(StatusDisplay, TextCodesAndColours)
{
    char text[256];
    StatusDisplay::text(2, 2, 59.94f, text, sizeof text);
    std::string s(text);
    EXPECT_NE(s.find(" [1.6.0] [MR][Aft:MR]"), std::string::npos) << s;
    EXPECT_NE(s.find("[59.9 fps]"), std::string::npos) << s;
    StatusDisplay::text(0, 7, 1.0f, text, sizeof text);
    EXPECT_NE(std::string(text).find("[??][Aft:??]"), std::string::npos) << text;
    const char* codes[] = {"??", "FW", "MR", "QP", "HC", "UF", "TR", "??"};
    for (int t = 0; t <= 7; ++t)
        EXPECT_STREQ(StatusDisplay::typeCode(t), codes[t]);

    StatusDisplay d;
    // The block count stays at 0, so these draws are idle. The start colour holds for ten of them
    // and the eleventh changes it.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(d.update(0, true).r, 1.0f);
    EXPECT_FLOAT_EQ(d.update(0, true).g, 0.3f);  // more than 10 idle draws
    // A changed count makes this a data draw, which replaces the idle colour at once.
    StatusDisplay::Colour c = d.update(1, false);
    EXPECT_FLOAT_EQ(c.r, 0.5625f);
    for (int i = 2; i <= 10; ++i)
        c = d.update(i, false);
    EXPECT_FLOAT_EQ(c.r, 0.56f);  // blink on the tenth data draw
}

TEST(VersionCheck, AcceptedVersionsAndHost)
{
    // Acceptance is no plain lower limit: 860 passes while 1000 and 10020 do not. The second
    // argument matters too, as 11000 passes with 1 and fails with 2.
    EXPECT_FALSE(VersionCheck::accepted(1000, 1));
    EXPECT_TRUE(VersionCheck::accepted(860, 1));
    EXPECT_TRUE(VersionCheck::accepted(11000, 1));
    EXPECT_FALSE(VersionCheck::accepted(10020, 1));
    EXPECT_FALSE(VersionCheck::accepted(11000, 2));
    EXPECT_EQ(VersionCheck::kUnsupportedExitCode, -10003);
}
