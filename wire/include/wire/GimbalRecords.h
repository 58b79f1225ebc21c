#pragma once
// Byte layouts of the gimbal plug-in's datagrams: the gimbal command and
// tracker report records it receives (the target record is TargetWire's), the
// tracker command and the gimbal status it sends, with their encoders and
// decoders. Shared by the plug-in, its tests and every peer that speaks to it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "wire/ByteOrder.h"

namespace GimbalRecords {

// Every record received starts with a 32-bit little-endian type word.
constexpr size_t kTypeWordSize = 4;
constexpr uint32_t kTypeCommand = 0x81;
constexpr uint32_t kTypeTrackerReport = 0x91;

// Gimbal command record (11 bytes).
constexpr size_t kCommandSize = 11;
constexpr size_t kCommandA = 4;  // int16 pitch rate, +-10000 = +-30 deg/s (or image x)
constexpr size_t kCommandB = 6;  // int16 yaw rate (or image y)
constexpr size_t kCommandMode = 8;
constexpr size_t kCommandEnable = 9;
constexpr size_t kCommandZoom = 10;  // tenths: 10 = x1.0

// Command modes and the enable value that lets the rate commands apply.
constexpr uint8_t kModeLockCentre = 8;
constexpr uint8_t kModeRelease = 9;
constexpr uint8_t kModeLockAtPosition = 49;
constexpr uint8_t kEnableRates = 0x22;

// Tracker report record (9 bytes): state, then the target's offset from the
// image centre in pixels of a 1920 x 1080 picture (x right, y up).
constexpr size_t kTrackerReportSize = 9;
constexpr size_t kReportState = 4;
constexpr size_t kReportX = 5;
constexpr size_t kReportY = 7;
constexpr uint8_t kTrackerNoLock = 1;
constexpr uint8_t kTrackerTracking = 2;

// Target record: type word 5, then the target's 22-byte position message.
constexpr uint32_t kTypeTarget = 5;
constexpr size_t kTargetBodyOffset = kTypeWordSize;

// Tracker command datagram (14 bytes).
constexpr size_t kTrackerCommandSize = 14;
constexpr uint8_t kTrackerCommandByte0 = 4;
constexpr uint8_t kTrackerCommandByte3 = 7;
constexpr size_t kTcCommand = 1;
constexpr size_t kTcYaw = 4;    // uint16 big-endian, yaw x 65536 / 360
constexpr size_t kTcPitch = 6;  // int16 big-endian, pitch x 65536 / 360
constexpr size_t kTcX = 8;      // int16, A x 1920 / 20000
constexpr size_t kTcY = 10;     // int16, B x 1080 / 20000
constexpr size_t kTcFov = 12;   // int16, horizontal field of view x 10
constexpr uint8_t kTrackerNone = 0;
constexpr uint8_t kTrackerRelease = 1;
constexpr uint8_t kTrackerLockCentre = 2;
constexpr uint8_t kTrackerLockAtPosition = 3;

// Gimbal status datagram (19 bytes).
constexpr size_t kStatusSize = 19;
constexpr size_t kStFlag = 0;
constexpr size_t kStYaw = 1;    // yaw x 10
constexpr size_t kStRateZ = 3;  // line-of-sight rate z x 100
constexpr size_t kStPitch = 5;  // pitch x 10
constexpr size_t kStRateY = 7;  // line-of-sight rate y x 100
constexpr size_t kStMarker0 = 13;
constexpr size_t kStMarker1 = 14;
constexpr size_t kStRateX = 15;  // line-of-sight rate x x 100
constexpr uint8_t kStatusMarker0 = 0xE1;
constexpr uint8_t kStatusMarker1 = 0x96;
constexpr uint8_t kTrackingFlag = 0x55;

struct Command
{
    int16_t a = 0;
    int16_t b = 0;
    uint8_t mode = 0;
    uint8_t enable = kEnableRates;
    uint8_t zoom = 0;
};

struct TrackerReport
{
    uint8_t state = kTrackerNoLock;
    int16_t x = 0;
    int16_t y = 0;
};

struct TrackerCommand
{
    uint8_t command = kTrackerNone;
    float yaw = 0;    // degrees, 0..359.9
    float pitch = 0;  // degrees
    int16_t a = 0;
    int16_t b = 0;
    int16_t fovTenths = 0;
};

struct Status
{
    uint8_t trackingFlag = 0;
    float yaw = 0;                          // degrees
    float pitch = 0;                        // degrees
    float rateX = 0, rateY = 0, rateZ = 0;  // line-of-sight rates, degrees per second
};

// The type word of a datagram; false when it is shorter than one.
bool TypeOf(const uint8_t* data, int length, uint32_t* type);

// Record decoders: false (out untouched) when the datagram is shorter than the
// record or carries another type word. Longer datagrams are read up to the record's end.
bool DecodeCommand(const uint8_t* data, int length, Command* out);
bool DecodeTrackerReport(const uint8_t* data, int length, TrackerReport* out);

// Record encoders, for the peers and the tests.
std::array<uint8_t, kCommandSize> EncodeCommand(const Command& c);
std::array<uint8_t, kTrackerReportSize> EncodeTrackerReport(const TrackerReport& r);

// Scaled values keep their whole part (fraction dropped) and are stored as their low 16 bits.
std::array<uint8_t, kTrackerCommandSize> EncodeTrackerCommand(const TrackerCommand& c);
std::array<uint8_t, kStatusSize> EncodeStatus(const Status& s);

// The words as they travel, for the peers that read the two datagrams.
struct StatusWords
{
    uint8_t trackingFlag = 0;
    int16_t yawTenths = 0, pitchTenths = 0;
    int16_t rateX = 0, rateY = 0, rateZ = 0;  // hundredths of a degree per second
};

struct TrackerCommandWords
{
    uint8_t command = 0;
    uint16_t yaw = 0;   // 65536 = 360 degrees
    int16_t pitch = 0;  // 65536 = 360 degrees
    int16_t x = 0, y = 0, fovTenths = 0;
};

// False when the datagram is shorter than the layout or its fixed bytes differ.
bool DecodeStatus(const uint8_t* data, int length, StatusWords* out);
bool DecodeTrackerCommand(const uint8_t* data, int length, TrackerCommandWords* out);

// The tracker command byte for a command's mode byte.
uint8_t TrackerCommandForMode(uint8_t mode);

}  // namespace GimbalRecords
