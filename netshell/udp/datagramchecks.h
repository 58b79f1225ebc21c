#pragma once

#include "FrameWire.h"

// True when the bytes are exactly one frame: sync word, a length byte that
// accounts for every byte, and a good CRC.
bool isWholeFrame(const uchar* data, int length);
