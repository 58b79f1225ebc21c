#pragma once

#include "wire/TrackerBoard.h"

// Cuts the tracker board's 8-byte status frames out of its byte stream, one
// byte at a time: BB 01, then six more bytes. A frame is complete whatever its
// checksum says; the caller checks it.
class BoardFrameParser
{
public:
    // True when b completed a frame, which frame() then holds.
    bool feed(uchar b);

    const uchar* frame() const { return bytes; }
    bool checksumValid() const;

private:
    uchar bytes[TrackerBoardWire::kStatusFrameSize] = {};
    unsigned position = 0;
    bool headerFound = false;
};
