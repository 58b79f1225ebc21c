/*
 * Walks the items of each valid frame and dispatches them by id: navigation data goes to
 * VkShellInstance, while command and mode items become records pushed through pushFromSerial().
 * State between frames sits in memory: a command item stores its two values and the zoom level,
 * and later mode items without values of their own send them again. useLinkMemory() can swap that
 * memory for the one the link holds.
 */
#include "GimbalPortHandler.h"

#include "wire/Frame.h"
#include "wire/GimbalLine.h"
#include "VkShellInstance.h"

using namespace GimbalLineWire;
using namespace GimbalRecords;

void GimbalPortHandler::useLinkMemory(std::shared_ptr<LinkMemory>& linkMemory)
{
    // The cast yields null for an empty pointer or another memory type; this handler's own memory
    // is then stored in the link. Otherwise the link's memory replaces the one held here.
    auto kept = std::dynamic_pointer_cast<Memory>(linkMemory);
    if (!kept) {
        kept = memory;
        linkMemory = kept;
    }
    memory = kept;
}

void GimbalPortHandler::onFrame(bool valid, uchar* frame, int frameLen)
{
    if (!valid || frameLen < FrameWire::kMinFrameSize)
        return;
    // The frame in which the first gimbal item arrives is not counted.
    if (memory->gimbalItemsSeen)
        countForwardedFrame();

    const uchar* itemsEnd = frame + frameLen - FrameWire::kCrcSize;
    const int count = countItems(frame);
    for (int index = 0; index < count; ++index) {
        uchar outLen = 0;
        const uchar* item = getItem(frame, static_cast<uchar>(index), &outLen);
        if (!item)
            break;
        // An item whose data would run past the item area is not read.
        if (item + FrameWire::kItemHeaderSize > itemsEnd)
            break;
        const int length = item[FrameWire::kItemLengthOffset];
        const uchar* data = item + FrameWire::kItemDataOffset;
        if (data + length > itemsEnd)
            break;
        switch (item[FrameWire::kItemIdOffset]) {
        case kNavigationItem:
            if (length >= kNavMinLength) {
                memory->gimbalItemsSeen = true;
                takeNavigation(data);
            }
            break;
        case kCommandItem:
            if (length >= kCmdMinLength) {
                memory->gimbalItemsSeen = true;
                takeCommand(data);
            }
            break;
        case kModeItem:
            // takeMode() sets gimbalItemsSeen itself, because an item long enough to pass here can
            // still be refused there for missing values.
            if (length >= kModeMinLength)
                takeMode(data, length);
            break;
        default:
            break;
        }
    }
}

void GimbalPortHandler::takeNavigation(const uchar* data)
{
    VkShellInstance::instance().storeNavigation(
        le::readU32(data + kNavTime), le::readI32(data + kNavLatitude), le::readI32(data + kNavLongitude),
        le::readI32(data + kNavAltitude));
}

void GimbalPortHandler::takeCommand(const uchar* data)
{
    memory->lastValue1 = le::readI16(data + kCmdValue1);
    memory->lastValue2 = le::readI16(data + kCmdValue2);
    updateZoom(le::readI16(data + kCmdZoom));
    sendRecord(memory->lastValue1, memory->lastValue2, kModeNone);
}

void GimbalPortHandler::takeMode(const uchar* data, int length)
{
    const uchar sub = data[kModeSubCommand];
    // Sub-commands 3 and 18 read int16 values at offsets 1 and 5, so they need 7 bytes. The others
    // need only the sub-command byte and repeat the last command item's values.
    const bool hasValues = sub == kSubLockAt || sub == kSubRelease;
    if (hasValues && length < kModeValuesMinLength)
        return;
    memory->gimbalItemsSeen = true;
    if (!hasValues) {
        sendRecord(memory->lastValue1, memory->lastValue2, kModeNone);
        return;
    }
    const int16_t a = le::readI16(data + kModeValue1);
    const int16_t b = le::readI16(data + kModeValue2);
    if (sub == kSubRelease)
        sendRecord(a, b, kModeRelease);
    else
        sendRecord(a, b, (a != 0 || b != 0) ? kModeLockAtPosition : kModeLockCentre);
}

void GimbalPortHandler::updateZoom(int16_t request)
{
    // The int keeps the sum from wrapping before it is clamped. zoomLevel starts at 0, so the
    // first command item brings it to 10 whatever it requests: a step up gives 7, clamped to 10,
    // and the next step up gives 17.
    int level = memory->zoomLevel;
    if (request > 0)
        level += memory->zoomStep;
    else if (request < 0)
        level -= memory->zoomStep;
    if (level > kZoomMax)
        level = kZoomMax;
    else if (level < kZoomMin)
        level = kZoomMin;
    memory->zoomLevel = static_cast<int16_t>(level);
}

void GimbalPortHandler::sendRecord(int16_t a, int16_t b, uchar mode)
{
    uchar record[kCommandSize] = {};
    le::writeU32(record, kTypeCommand);
    le::writeI16(record + kCommandA, a);
    le::writeI16(record + kCommandB, b);
    record[kCommandMode] = mode;
    record[kCommandEnable] = kEnableRates;
    record[kCommandZoom] = static_cast<uchar>(memory->zoomLevel & 0xFF);
    pushFromSerial(record, kCommandSize);
}
