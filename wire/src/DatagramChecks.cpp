/*
 * Tests whether a datagram is a whole frame, a gimbal status or a tracker command. A null pointer
 * or a wrong length is rejected before any byte is read.
 */
#include "wire/DatagramChecks.h"

#include "wire/GimbalRecords.h"

using namespace GimbalRecords;

namespace {

constexpr size_t kTcZero = 2;  // always 0
constexpr size_t kTcSeven = 3;

}  // namespace

bool isWholeFrame(const uchar* data, int length)
{
    using namespace FrameWire;
    if (!data || length < kMinFrameSize || length > kMaxFrameSize)
        return false;
    if (data[kSyncOffset] != kSync1 || data[kSyncOffset + 1] != kSync2)
        return false;
    // The size announced by the length byte must match exactly, so trailing bytes fail the check.
    if (frameSize(data[kLengthOffset]) != length)
        return false;
    return frameCrcValid(data, length);
}

bool isGimbalStatus(const uchar* g, int length)
{
    return g && length == static_cast<int>(kStatusSize) && g[kStMarker0] == kStatusMarker0 &&
           g[kStMarker1] == kStatusMarker1;
}

bool isTrackerCommand(const uchar* t, int length)
{
    return t && length == static_cast<int>(kTrackerCommandSize) && t[0] == kTrackerCommandByte0 &&
           t[kTcZero] == 0 && t[kTcSeven] == kTrackerCommandByte3;
}
