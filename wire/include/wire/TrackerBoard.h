#pragma once

// Wire layout of the tracker board: its 8-byte status frame and the 48-byte
// frames the console sends it. Plain C++ (no Qt), shared by the relays, the
// tracker-board emulator and the tests; the tracker report and the tracker
// command exchanged with the gimbal plug-in are GimbalRecords'.

#include "wire/Frame.h"
#include "wire/GimbalRecords.h"

#include <cstdint>

namespace TrackerBoardWire {

// Board status frame (board to console), 8 bytes, little-endian.
constexpr uchar kStatusHeader1 = 0xBB;
constexpr uchar kStatusHeader2 = 0x01;
constexpr int kBsX = 2;         // int16, picture position
constexpr int kBsY = 4;         // int16, counted downwards
constexpr int kBsStatus = 6;    // uint8
constexpr int kBsChecksum = 7;  // sum of bytes 0..6
constexpr int kStatusFrameSize = 8;
constexpr uchar kBoardTracking = 0x02;  // status bit: tracking

// Board frames (console to board), 48 bytes; bytes not named are 0.
constexpr int kBoardFrameSize = 48;
constexpr uchar kBoardHeader1 = 0x7E;
constexpr uchar kBoardHeader2 = 0x7E;
constexpr uchar kBoardHeader3 = 0x44;
constexpr int kBfKind = 5;            // uint8: kKindRelease, kKindLock or kKindStatus
constexpr int kBfChecksum = 47;       // sum of bytes 0..46
constexpr uchar kKindRelease = 0x26;  // frame A
constexpr uchar kKindLock = 0x71;     // frame B (0 in its default form)
constexpr uchar kKindStatus = 0x83;   // frame C

// Frame B, lock request.
constexpr int kLkMarker = 6;   // 0xFE
constexpr int kLkX = 7;        // uint16 (command 3)
constexpr int kLkY = 9;        // 16 bits, counted downwards (command 3)
constexpr int kLkFlag1 = 11;   // 1
constexpr int kLkFlag2 = 12;   // 1
constexpr int kLkWindow = 13;  // 0x3C
constexpr uchar kLockMarker = 0xFE;
constexpr uchar kLockWindow = 0x3C;

// Frame C, periodic status.
constexpr int kScMarker = 6;  // 0x17
constexpr int kScYear = 7;    // uint16
constexpr int kScMonth = 9;
constexpr int kScDay = 10;
constexpr int kScHour = 11;
constexpr int kScMinute = 12;
constexpr int kScSecond = 13;
constexpr int kScYaw = 15;        // float, degrees
constexpr int kScPitch = 19;      // float, degrees
constexpr int kScLatitude = 27;   // double, degrees
constexpr int kScLongitude = 35;  // double, degrees
constexpr int kScAltitude = 43;   // float, metres
constexpr uchar kStatusMarker = 0x17;

// Sum modulo 256 of the first count bytes: the checksum of both frame kinds.
inline uchar byteSum(const uchar* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uchar>(sum);
}

}  // namespace TrackerBoardWire
