#pragma once

// Wire layouts of the tracker loop: the board's 8-byte status frame, the
// 48-byte frames the console sends the board, and the two gimbal plug-in
// records of the tracker link (tracker report, tracker command). Plain C++
// (no Qt), shared by the relays, the tracker-board emulator and the tests.

#include "FrameWire.h"

#include <cstdint>

namespace TrackerBoardWire {

// Big-endian field access on raw bytes (the tracker command's angle words).
namespace be {

inline uint16_t readU16(const void *p)
{
    const uchar *b = static_cast<const uchar *>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

inline int16_t readI16(const void *p) { return static_cast<int16_t>(readU16(p)); }

inline void writeU16(void *p, uint16_t v)
{
    uchar *b = static_cast<uchar *>(p);
    b[0] = static_cast<uchar>(v >> 8);
    b[1] = static_cast<uchar>(v);
}

inline void writeI16(void *p, int16_t v) { writeU16(p, static_cast<uint16_t>(v)); }

} // namespace be

// Board status frame (board to console), 8 bytes, little-endian.
constexpr uchar kStatusHeader1 = 0xBB;
constexpr uchar kStatusHeader2 = 0x01;
constexpr int kBsX = 2;             // int16, picture position
constexpr int kBsY = 4;             // int16, counted downwards
constexpr int kBsStatus = 6;        // uint8
constexpr int kBsChecksum = 7;      // sum of bytes 0..6
constexpr int kStatusFrameSize = 8;
constexpr uchar kBoardTracking = 0x02;  // status bit: tracking

// Tracker report record (console to plug-in), 9 bytes.
constexpr uint32_t kReportRecordType = 0x91;
constexpr int kRepType = 0;         // uint32
constexpr int kRepState = 4;        // uint8
constexpr int kRepX = 5;            // int16
constexpr int kRepY = 7;            // int16, counted upwards
constexpr int kReportRecordSize = 9;
constexpr uchar kStateIdle = 1;
constexpr uchar kStateLock = 2;

// Tracker command datagram (plug-in to console), 14 bytes.
constexpr int kCommandSize = 14;
constexpr int kTcKind = 0;          // uint8, kTrackerCommandKind
constexpr int kTcCommand = 1;       // uint8
constexpr int kTcMarker = 3;        // uint8, 7
constexpr int kTcYaw = 4;           // uint16 big-endian, degrees x 65536 / 360
constexpr int kTcPitch = 6;         // int16 big-endian, degrees x 65536 / 360
constexpr int kTcX = 8;             // uint16, pixels
constexpr int kTcY = 10;            // uint16, pixels, counted upwards
constexpr int kTcFov = 12;          // int16, degrees x 10
constexpr uchar kTrackerCommandKind = 4;
constexpr uchar kCmdNone = 0;
constexpr uchar kCmdRelease = 1;
constexpr uchar kCmdLockCentre = 2;
constexpr uchar kCmdLockAt = 3;

// Board frames (console to board), 48 bytes; bytes not named are 0.
constexpr int kBoardFrameSize = 48;
constexpr uchar kBoardHeader1 = 0x7E;
constexpr uchar kBoardHeader2 = 0x7E;
constexpr uchar kBoardHeader3 = 0x44;
constexpr int kBfKind = 5;          // uint8: kKindRelease, kKindLock or kKindStatus
constexpr int kBfChecksum = 47;     // sum of bytes 0..46
constexpr uchar kKindRelease = 0x26;    // frame A
constexpr uchar kKindLock = 0x71;       // frame B (0 in its default form)
constexpr uchar kKindStatus = 0x83;     // frame C

// Frame B, lock request.
constexpr int kLkMarker = 6;        // 0xFE
constexpr int kLkX = 7;             // uint16 (command 3)
constexpr int kLkY = 9;             // 16 bits, counted downwards (command 3)
constexpr int kLkFlag1 = 11;        // 1
constexpr int kLkFlag2 = 12;        // 1
constexpr int kLkWindow = 13;       // 0x3C
constexpr uchar kLockMarker = 0xFE;
constexpr uchar kLockWindow = 0x3C;

// Frame C, periodic status.
constexpr int kScMarker = 6;        // 0x17
constexpr int kScYear = 7;          // uint16
constexpr int kScMonth = 9;
constexpr int kScDay = 10;
constexpr int kScHour = 11;
constexpr int kScMinute = 12;
constexpr int kScSecond = 13;
constexpr int kScYaw = 15;          // float, degrees
constexpr int kScPitch = 19;        // float, degrees
constexpr int kScLatitude = 27;     // double, degrees
constexpr int kScLongitude = 35;    // double, degrees
constexpr int kScAltitude = 43;     // float, metres
constexpr uchar kStatusMarker = 0x17;

// Sum modulo 256 of the first count bytes: the checksum of both frame kinds.
inline uchar byteSum(const uchar *bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uchar>(sum);
}

} // namespace TrackerBoardWire
