#pragma once

// Wire layout of the FCS's gimbal line: the items it sends and the feedback
// frame the console answers with. Plain C++ (no Qt), shared by the relays,
// the gimbal-line emulator and the tests; the records exchanged with the
// gimbal plug-in are GimbalRecords'.
// Offsets of item fields count from the item's first data byte.

#include "wire/Frame.h"
#include "wire/GimbalRecords.h"

#include <cstdint>

namespace GimbalLineWire {

// Items from the FCS.
constexpr uchar kNavigationItem = 0x01;
constexpr uchar kCommandItem = 0x40;
constexpr uchar kModeItem = 0x60;

// Navigation item (0x01): degrees x 1e7, millimetres, packed date and time.
constexpr int kNavLatitude = 1;   // int32
constexpr int kNavLongitude = 5;  // int32
constexpr int kNavAltitude = 13;  // int32
constexpr int kNavTime = 45;      // uint32, see GpsTime
constexpr int kNavMinLength = 49;

// Gimbal command item (0x40).
constexpr int kCmdValue1 = 0;  // int16, pitch rate
constexpr int kCmdValue2 = 4;  // int16, yaw rate
constexpr int kCmdZoom = 6;    // int16: > 0 one step up, < 0 one step down
constexpr int kCmdMinLength = 8;

// Gimbal mode item (0x60).
constexpr int kModeSubCommand = 0;  // uint8
constexpr int kModeValue1 = 1;      // int16 (sub-commands 3 and 18)
constexpr int kModeValue2 = 5;      // int16 (sub-commands 3 and 18)
constexpr int kModeMinLength = 1;
constexpr int kModeValuesMinLength = 7;
constexpr uchar kSubLockAt = 3;  // lock at (value 1, value 2), or at the centre when both are 0
constexpr uchar kSubRelease = 18;

// Mode byte of a command record that asks for no lock change (the record's
// layout and the other modes are GimbalRecords').
constexpr uchar kModeNone = 0;

// Zoom levels the console sends.
constexpr int kZoomStep = 7;
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 255;

// The status datagram's last word (zero from the plug-in), which item 0x90
// carries on; the rest of its layout is GimbalRecords'.
constexpr int kStatusSpare = 17;  // int16

// Feedback frame (console to FCS): item 0x20 then item 0x90.
constexpr uchar kFeedbackItem = 0x20;
constexpr int kFbLength = 27;
constexpr int kFbTracking = 1;  // uint8, the status byte G[0]
constexpr int kFbPitch = 14;    // int16, degrees x 100
constexpr int kFbYaw = 18;      // int16, degrees x 100

constexpr uchar kAnglesItem = 0x90;
constexpr int kAnLength = 25;
constexpr int kAnTracking = 0;  // uint8, 1 while tracking
constexpr int kAnPitch = 1;     // int32, degrees x 1000
constexpr int kAnSpare = 5;     // int32, status spare x 100
constexpr int kAnYaw = 9;       // int32, degrees x 1000
constexpr int kAnRateX = 13;    // int32, degrees/s x 1000
constexpr int kAnRateY = 17;    // int32, degrees/s x 1000
constexpr int kAnRateZ = 21;    // int32, degrees/s x 1000

constexpr int kFeedbackFrameSize = FrameWire::kHeaderSize + FrameWire::kItemHeaderSize + kFbLength +
                                   FrameWire::kItemHeaderSize + kAnLength + FrameWire::kCrcSize;
static_assert(kFeedbackFrameSize == 61, "feedback frame is 61 bytes");

}  // namespace GimbalLineWire
