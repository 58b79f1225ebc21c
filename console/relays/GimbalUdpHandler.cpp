/*
 * Turns each admitted gimbal status datagram into one frame of two items that carry the same
 * angles at different scales, stores pitch and yaw in VkShellInstance and pushes the frame to the
 * serial side.
 */
#include "GimbalUdpHandler.h"

#include "wire/DatagramChecks.h"
#include "wire/Frame.h"
#include "wire/GimbalLine.h"
#include "VkShellInstance.h"

#include <cstring>

using namespace GimbalLineWire;
using namespace GimbalRecords;

namespace {

// Products are truncated to the field's width, as the FCS expects.
int16_t times16(int16_t value, int factor)
{
    // The product is formed in 32 bits and its low 16 bits are kept: 123 gives 1230, while 3277
    // gives 32770, which wraps to -32766.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(value) * factor));
}

}  // namespace

void GimbalUdpHandler::onFrame(bool, uchar* g, int length)
{
    countDatagram();
    if (!admit(isGimbalStatus(g, length), length))
        return;

    const int16_t yaw = le::readI16(g + kStYaw);
    const int16_t pitch = le::readI16(g + kStPitch);

    uchar feedback[kFbLength] = {};
    feedback[kFbTracking] = g[kStFlag];
    le::writeI16(feedback + kFbPitch, times16(pitch, 10));
    le::writeI16(feedback + kFbYaw, times16(yaw, 10));

    uchar angles[kAnLength] = {};
    angles[kAnTracking] = g[kStFlag] == kTrackingFlag ? 1 : 0;
    // These fields are 32 bits wide, so the products fit: a pitch of 123 (12.3 degrees) becomes
    // 12300 here and 1230 in the feedback item.
    le::writeI32(angles + kAnPitch, pitch * 100);
    le::writeI32(angles + kAnSpare, le::readI16(g + kStatusSpare) * 100);
    le::writeI32(angles + kAnYaw, yaw * 100);
    le::writeI32(angles + kAnRateX, le::readI16(g + kStRateX) * 10);
    le::writeI32(angles + kAnRateY, le::readI16(g + kStRateY) * 10);
    le::writeI32(angles + kAnRateZ, le::readI16(g + kStRateZ) * 10);

    // The builders share one result buffer: copy the first item away.
    uchar first[FrameWire::kItemHeaderSize + kFbLength];
    uchar firstLen = kFbLength;
    std::memcpy(first, buildItem(kFeedbackItem, feedback, &firstLen), sizeof first);
    uchar secondLen = kAnLength;
    const uchar* second = buildItem(kAnglesItem, angles, &secondLen);
    uchar secondPart[FrameWire::kItemHeaderSize + kAnLength];
    std::memcpy(secondPart, second, sizeof secondPart);

    VkShellInstance::instance().storeGimbalAngles(pitch, yaw);

    // frameLen goes in as the second part's length; the value the call leaves in it is the length
    // pushed.
    uchar frameLen = secondLen;
    const uchar* frame = buildFrameFromParts(first, firstLen, secondPart, &frameLen);
    pushToSerial(frame, frameLen);
}
