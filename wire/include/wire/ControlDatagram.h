#pragma once

// Control datagrams from the console to the plug-ins: fault switches for the
// flight plug-in (id, length, data) and the show/hide datagram of the target
// plug-in. No sync word, no checksum. Plain C++, usable by the plug-ins.

#include <cstdint>

namespace ControlDatagram {

constexpr uint8_t kEngine = 0x11;
constexpr uint8_t kGps = 0x12;
constexpr uint8_t kRudder = 0x13;
constexpr uint8_t kMotor = 0x14;

constexpr uint8_t kSwitchDataLength = 1;  // v
constexpr uint8_t kMotorDataLength = 2;   // m, v
constexpr int kSwitchSize = 3;
constexpr int kMotorSize = 4;

// v: 1 while the fault is active (switch off), 0 while the function is normal.
constexpr uint8_t kFaultActive = 1;
constexpr uint8_t kFaultCleared = 0;

constexpr uint8_t kShowTarget = 0x11;
constexpr int kShowTargetSize = 2;

constexpr int kMaxSize = kMotorSize;

// The writers return the datagram's size.
inline int writeSwitch(uint8_t* out, uint8_t id, bool functionOn)
{
    out[0] = id;
    out[1] = kSwitchDataLength;
    out[2] = functionOn ? kFaultCleared : kFaultActive;
    return kSwitchSize;
}

// The motor number travels as its low byte.
inline int writeMotor(uint8_t* out, int motor, bool functionOn)
{
    out[0] = kMotor;
    out[1] = kMotorDataLength;
    out[2] = static_cast<uint8_t>(motor & 0xFF);
    out[3] = functionOn ? kFaultCleared : kFaultActive;
    return kMotorSize;
}

inline int writeShowTarget(uint8_t* out, uint8_t show)
{
    out[0] = kShowTarget;
    out[1] = show;
    return kShowTargetSize;
}

}  // namespace ControlDatagram
