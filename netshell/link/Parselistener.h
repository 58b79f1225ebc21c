#pragma once

#include "wire/Frame.h"

// Receives the frames (or datagrams) a parser or receiver hands over.
class Parselistener
{
public:
    virtual ~Parselistener() = default;

    // frame points to the whole frame, sync word to CRC, frameLen = L + 3.
    // valid is false when the CRC check failed. The bytes stay unchanged until
    // nine further frames have been delivered by the same parser; copy them to
    // keep them longer.
    virtual void onFrame(bool valid, uchar* frame, int frameLen) = 0;
};
