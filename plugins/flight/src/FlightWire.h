#pragma once
// Byte layouts of the flight link: the command item, the control datagrams,
// the switch block and the sensor frame. Encoder, decoder, emulator and tests
// all read their offsets from here.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vkflight::wire {

constexpr uint8_t kSync1 = 0xAB;
constexpr uint8_t kSync2 = 0x0E;
constexpr size_t kFrameHeaderSize = 3;  // sync word + length byte
constexpr size_t kCrcSize = 2;
constexpr size_t kItemHeaderSize = 2;   // id + length
constexpr size_t kMaxFrameSize = 258;   // L = 255 plus the header
constexpr int kMaxFrameLength = 252;    // largest L the frame format accepts

constexpr size_t kAesBlockSize = 16;
constexpr size_t kKeySize = 16;

// Command item (FCS -> simulator).
constexpr uint8_t kCommandItemId = 0xC0;
constexpr size_t kCommandBlockSize = 71;
constexpr size_t kCommandMaskStart = 16;  // bytes 16..70 are XOR-masked with byte 0
constexpr size_t kCommandFrameSize = kFrameHeaderSize + kItemHeaderSize + kCommandBlockSize + kCrcSize;

namespace cmd {
constexpr size_t kType = 0;
constexpr size_t kChannel1 = 1;
constexpr size_t kChannel2 = 3;
constexpr size_t kChannel3 = 5;
constexpr size_t kChannel4 = 7;
constexpr size_t kChannel5 = 9;   // fiftieths
constexpr size_t kChannel6 = 11;
constexpr size_t kMotorPulse = 19;  // 8 x u16
constexpr size_t kMotorCount = 8;
constexpr size_t kServoPulse = 39;  // 6 x u16
constexpr size_t kServoCount = 6;
}  // namespace cmd

// Control datagrams: id, n, n data bytes; accepted only when length == n + 2.
namespace ctl {
constexpr uint8_t kEngine = 0x11;
constexpr uint8_t kGps = 0x12;
constexpr uint8_t kRudder = 0x13;
constexpr uint8_t kMotor = 0x14;
constexpr uint8_t kSmoothing = 0x21;
constexpr uint8_t kCommand04 = 0x04;
constexpr uint8_t kMaxMotorId = 8;
constexpr size_t kCommand04Size = 4;
}  // namespace ctl

namespace sw {
constexpr size_t kSize = 15;
constexpr size_t kGps = 0;
constexpr size_t kEngine = 1;
constexpr size_t kRudder = 2;
constexpr size_t kMotorBase = 6;  // motor k at kMotorBase + k; motors are numbered from 1
}  // namespace sw

// Sensor frame (simulator -> FCS).
constexpr uint8_t kSensorItemId = 0x63;
constexpr uint8_t kRotorItemId = 0x71;
constexpr uint8_t kConstantItemId = 0x72;
constexpr size_t kSensorBlockSize = 128;
constexpr size_t kRotorWords = 8;
constexpr size_t kRotorBlockSize = kRotorWords * 2;
constexpr size_t kConstantBlockSize = 8;
constexpr size_t kSensorMaskStart = 17;  // bytes 17..127 XOR-masked with byte 1
constexpr size_t kSensorCipherStart = 1; // bytes 1..16 enciphered
constexpr size_t kSensorFrameLength = 2 + (kItemHeaderSize + kSensorBlockSize) + (kItemHeaderSize + kRotorBlockSize) +
                                      (kItemHeaderSize + kConstantBlockSize);
constexpr size_t kSensorFrameSize = kSensorFrameLength + kFrameHeaderSize;
static_assert(kSensorFrameLength == 160 && kSensorFrameSize == 163, "sensor frame layout");
constexpr size_t kSensorItemOffset = 3;
constexpr size_t kSensorDataOffset = kSensorItemOffset + kItemHeaderSize;
constexpr size_t kRotorItemOffset = kSensorDataOffset + kSensorBlockSize;
constexpr size_t kRotorDataOffset = kRotorItemOffset + kItemHeaderSize;
constexpr size_t kConstantItemOffset = kRotorDataOffset + kRotorBlockSize;
constexpr size_t kConstantDataOffset = kConstantItemOffset + kItemHeaderSize;
constexpr size_t kSensorCrcOffset = kConstantDataOffset + kConstantBlockSize;
constexpr uint16_t kConstantWord0 = 2230;
constexpr uint16_t kConstantWord1 = 509;

namespace sen {
constexpr size_t kGpsFix = 0;
constexpr size_t kPitch = 1;
constexpr size_t kRoll = 3;
constexpr size_t kHeading = 5;
constexpr size_t kLatitude = 7;
constexpr size_t kLongitude = 11;
constexpr size_t kElevation = 15;       // mm + 50000
constexpr size_t kPitchRate = 19;
constexpr size_t kRollRate = 21;
constexpr size_t kHeadingRate = 23;
constexpr size_t kBodyRates = 25;       // P, Q, R
constexpr size_t kVelocityNed = 31;     // 3 x i32
constexpr size_t kQuaternion = 43;      // 4 x float
constexpr size_t kRatesRotated = 59;    // M (P, Q, R)
constexpr size_t kVelocityBody = 65;    // M^T v
constexpr size_t kAccelNed = 77;
constexpr size_t kAccelBody = 83;
constexpr size_t kAirspeedA = 89;
constexpr size_t kAirspeedB = 91;
constexpr size_t kDynamicPressure = 93;
constexpr size_t kElevation2 = 95;      // mm + 50000
constexpr size_t kDensity = 99;
constexpr size_t kLatitude2 = 103;
constexpr size_t kLongitude2 = 107;
constexpr size_t kElevationMm = 111;
constexpr size_t kGpsValid = 115;
constexpr size_t kFixed116 = 116;
constexpr size_t kSatellites = 117;
constexpr size_t kSecond = 118;
constexpr size_t kMinute = 119;
constexpr size_t kHour = 120;
constexpr size_t kDay = 121;
constexpr size_t kMonth = 122;
constexpr size_t kYear = 123;  // year - 2010
constexpr uint8_t kFixCode = 5;
constexpr uint8_t kFixed116Value = 40;
constexpr uint8_t kSatelliteCount = 18;
constexpr int32_t kElevationOffsetMm = 50000;
}  // namespace sen

inline uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t getI16(const uint8_t* p) { return int16_t(getU16(p)); }
inline uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t getI32(const uint8_t* p) { return int32_t(getU32(p)); }
inline float getF32(const uint8_t* p) {
  uint32_t u = getU32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline void putU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void putI16(uint8_t* p, int16_t v) { putU16(p, uint16_t(v)); }
inline void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putI32(uint8_t* p, int32_t v) { putU32(p, uint32_t(v)); }
inline void putF32(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  putU32(p, u);
}

}  // namespace vkflight::wire
