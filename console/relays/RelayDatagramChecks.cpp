/*
 * Recognises two datagram kinds by exact length and fixed bytes; the null and length tests come
 * first, so no byte is read from a missing or wrong-sized datagram.
 */
#include "RelayDatagramChecks.h"

#include "GimbalRecords.h"

using namespace GimbalRecords;

namespace {

constexpr size_t kTcZero = 2;  // always 0

}  // namespace

bool isGimbalStatus(const uchar* g, int length)
{
    return g && length == static_cast<int>(kStatusSize) && g[kStMarker0] == kStatusMarker0 &&
           g[kStMarker1] == kStatusMarker1;
}

bool isTrackerCommand(const uchar* t, int length)
{
    return t && length == static_cast<int>(kTrackerCommandSize) && t[0] == kTrackerCommandByte0 &&
           t[kTcZero] == 0 && t[3] == kTrackerCommandByte3;
}
