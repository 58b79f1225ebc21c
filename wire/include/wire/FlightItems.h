#pragma once
// Byte layouts of the flight link: the command item, the control datagrams,
// the switch block and the sensor frame. Encoder, decoder, emulator and tests
// all read their offsets from here.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wire/Frame.h"
#include "wire/ControlDatagram.h"

namespace vkflight::wire {

constexpr uint8_t kSync1 = FrameWire::kSync1;
constexpr uint8_t kSync2 = FrameWire::kSync2;
constexpr size_t kFrameHeaderSize = FrameWire::kHeaderSize;
constexpr size_t kCrcSize = FrameWire::kCrcSize;
constexpr size_t kItemHeaderSize = FrameWire::kItemHeaderSize;
constexpr size_t kMaxFrameSize = 258;  // L = 255 plus the header
constexpr int kMaxFrameLength = FrameWire::kMaxLength;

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
constexpr size_t kChannel5 = 9;  // fiftieths
constexpr size_t kChannel6 = 11;
constexpr size_t kMotorPulse = 19;  // 8 x u16
constexpr size_t kMotorCount = 8;
constexpr size_t kServoPulse = 39;  // 6 x u16
constexpr size_t kServoCount = 6;
}  // namespace cmd

// Control datagrams: id, n, n data bytes; accepted only when length == n + 2.
namespace ctl {
constexpr uint8_t kEngine = ControlDatagram::kEngine;
constexpr uint8_t kGps = ControlDatagram::kGps;
constexpr uint8_t kRudder = ControlDatagram::kRudder;
constexpr uint8_t kMotor = ControlDatagram::kMotor;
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
constexpr size_t kSensorMaskStart = 17;   // bytes 17..127 XOR-masked with byte 1
constexpr size_t kSensorCipherStart = 1;  // bytes 1..16 enciphered
constexpr size_t kSensorFrameLength = 2 + (kItemHeaderSize + kSensorBlockSize) +
                                      (kItemHeaderSize + kRotorBlockSize) +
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
constexpr size_t kElevation = 15;  // mm + 50000
constexpr size_t kPitchRate = 19;
constexpr size_t kRollRate = 21;
constexpr size_t kHeadingRate = 23;
constexpr size_t kBodyRates = 25;     // P, Q, R
constexpr size_t kVelocityNed = 31;   // 3 x i32
constexpr size_t kQuaternion = 43;    // 4 x float
constexpr size_t kRatesRotated = 59;  // M (P, Q, R)
constexpr size_t kVelocityBody = 65;  // M^T v
constexpr size_t kAccelNed = 77;
constexpr size_t kAccelBody = 83;
constexpr size_t kAirspeedA = 89;
constexpr size_t kAirspeedB = 91;
constexpr size_t kDynamicPressure = 93;
constexpr size_t kElevation2 = 95;  // mm + 50000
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

}  // namespace vkflight::wire
