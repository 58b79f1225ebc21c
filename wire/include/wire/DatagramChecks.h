#pragma once

// What the console's UDP sides relay is checked first against its layout.

#include "wire/Frame.h"

// Exactly one link frame: sync word, a length byte that accounts for every
// byte, and a good CRC (a flight datagram).
bool isWholeFrame(const uchar* data, int length);

// A gimbal status datagram: 19 bytes with the E1 96 markers at 13 and 14.
bool isGimbalStatus(const uchar* data, int length);

// A tracker command datagram: 14 bytes with its fixed bytes 4, 0 and 7 at
// 0, 2 and 3.
bool isTrackerCommand(const uchar* data, int length);
