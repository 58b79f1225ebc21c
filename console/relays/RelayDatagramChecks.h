#pragma once

#include "FrameWire.h"

// What the gimbal plug-in sends to the console, checked before it is relayed.

// A gimbal status datagram: 19 bytes with the E1 96 markers at 13 and 14.
bool isGimbalStatus(const uchar* data, int length);

// A tracker command datagram: 14 bytes with its fixed bytes 4, 0 and 7 at
// 0, 2 and 3.
bool isTrackerCommand(const uchar* data, int length);
