/*
 * Tests a buffer from the cheapest check to the costliest, the CRC.
 */
#include "datagramchecks.h"

#include "FrameCodec.h"

bool isWholeFrame(const uchar* data, int length)
{
    using namespace FrameWire;
    // Null or an out-of-range length is refused before any byte is read.
    if (!data || length < kMinFrameSize || length > kMaxFrameSize)
        return false;
    if (data[kSyncOffset] != kSync1 || data[kSyncOffset + 1] != kSync2)
        return false;
    if (frameSize(data[kLengthOffset]) != length)
        return false;
    return frameCrcValid(data, length);
}
