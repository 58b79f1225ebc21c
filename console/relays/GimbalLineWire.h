#pragma once

// Wire layouts of the gimbal loop: the items the FCS's gimbal line sends, the
// feedback frame the console answers with, and the two gimbal plug-in records
// the console exchanges with it (command record, status datagram). Plain C++
// (no Qt), shared by the relays, the gimbal-line emulator and the tests.
// Offsets of item fields count from the item's first data byte.

#include "FrameWire.h"

#include <cstdint>

namespace GimbalLineWire {

// Items from the FCS.
constexpr uchar kNavigationItem = 0x01;
constexpr uchar kCommandItem = 0x40;
constexpr uchar kModeItem = 0x60;

// Navigation item (0x01): degrees x 1e7, millimetres, packed date and time.
constexpr int kNavLatitude = 1;     // int32
constexpr int kNavLongitude = 5;    // int32
constexpr int kNavAltitude = 13;    // int32
constexpr int kNavTime = 45;        // uint32, see GpsTime
constexpr int kNavMinLength = 49;

// Gimbal command item (0x40).
constexpr int kCmdValue1 = 0;       // int16, pitch rate
constexpr int kCmdValue2 = 4;       // int16, yaw rate
constexpr int kCmdZoom = 6;         // int16: > 0 one step up, < 0 one step down
constexpr int kCmdMinLength = 8;

// Gimbal mode item (0x60).
constexpr int kModeSubCommand = 0;  // uint8
constexpr int kModeValue1 = 1;      // int16 (sub-commands 3 and 18)
constexpr int kModeValue2 = 5;      // int16 (sub-commands 3 and 18)
constexpr int kModeMinLength = 1;
constexpr int kModeValuesMinLength = 7;
constexpr uchar kSubLockAt = 3;     // lock at (value 1, value 2), or at the centre when both are 0
constexpr uchar kSubRelease = 18;

// Gimbal command record (console to plug-in), 11 bytes.
constexpr uint32_t kCommandRecordType = 0x81;
constexpr int kRecType = 0;         // uint32
constexpr int kRecA = 4;            // int16, pitch rate / image x
constexpr int kRecB = 6;            // int16, yaw rate / image y
constexpr int kRecMode = 8;         // uint8
constexpr int kRecEnable = 9;       // uint8
constexpr int kRecZoom = 10;        // uint8, tenths
constexpr int kCommandRecordSize = 11;
constexpr uchar kModeNone = 0;
constexpr uchar kModeLockCentre = 8;
constexpr uchar kModeRelease = 9;
constexpr uchar kModeLockAt = 49;
constexpr uchar kEnableRates = 0x22;

// Zoom levels the console sends.
constexpr int kZoomStep = 7;
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 255;

// Gimbal status datagram (plug-in to console), 19 bytes.
constexpr int kStatusSize = 19;
constexpr int kStTracking = 0;      // uint8, kTrackingFlag while tracking
constexpr int kStYaw = 1;           // int16, degrees x 10
constexpr int kStRateZ = 3;         // int16, degrees/s x 100
constexpr int kStPitch = 5;         // int16, degrees x 10
constexpr int kStRateY = 7;         // int16, degrees/s x 100
constexpr int kStMarker1 = 13;      // uint8, 0xE1
constexpr int kStMarker2 = 14;      // uint8, 0x96
constexpr int kStRateX = 15;        // int16, degrees/s x 100
constexpr int kStSpare = 17;        // int16, 0
constexpr uchar kTrackingFlag = 0x55;

// Feedback frame (console to FCS): item 0x20 then item 0x90.
constexpr uchar kFeedbackItem = 0x20;
constexpr int kFbLength = 27;
constexpr int kFbTracking = 1;      // uint8, the status byte G[0]
constexpr int kFbPitch = 14;        // int16, degrees x 100
constexpr int kFbYaw = 18;          // int16, degrees x 100

constexpr uchar kAnglesItem = 0x90;
constexpr int kAnLength = 25;
constexpr int kAnTracking = 0;      // uint8, 1 while tracking
constexpr int kAnPitch = 1;         // int32, degrees x 1000
constexpr int kAnSpare = 5;         // int32, status spare x 100
constexpr int kAnYaw = 9;           // int32, degrees x 1000
constexpr int kAnRateX = 13;        // int32, degrees/s x 1000
constexpr int kAnRateY = 17;        // int32, degrees/s x 1000
constexpr int kAnRateZ = 21;        // int32, degrees/s x 1000

constexpr int kFeedbackFrameSize = FrameWire::kHeaderSize + FrameWire::kItemHeaderSize + kFbLength
    + FrameWire::kItemHeaderSize + kAnLength + FrameWire::kCrcSize;
static_assert(kFeedbackFrameSize == 61, "feedback frame is 61 bytes");

} // namespace GimbalLineWire
