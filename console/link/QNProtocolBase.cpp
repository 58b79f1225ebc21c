#include "QNProtocolBase.h"

#include <cstring>

using namespace FrameWire;

QNProtocolBase::QNProtocolBase() = default;

QNProtocolBase::~QNProtocolBase() = default;

void QNProtocolBase::setListener(Parselistener* l)
{
    listener = l;
}

bool QNProtocolBase::isSync(const uchar* p) const
{
    return le::readU16(p) == kSyncWord;
}

bool QNProtocolBase::checkFrame(const uchar* frame, uchar frameLen) const
{
    return frameCrcValid(frame, frameLen);
}

void QNProtocolBase::discardFront(unsigned count)
{
    held = static_cast<uint16_t>(held - count);
    std::memmove(buffer, buffer + count, held);
}

void QNProtocolBase::resetFrame()
{
    synchronised = false;
    frameLength = 0;
}

void QNProtocolBase::deliver(bool valid, unsigned frameLen)
{
    if (!listener)
        return;
    uchar* slot = deliverySlots[slotIndex];
    std::memcpy(slot, buffer, frameLen);
    slotIndex = static_cast<uchar>((slotIndex + 1) % kSlotCount);
    listener->onFrame(valid, slot, static_cast<int>(frameLen));
}

void QNProtocolBase::feed(const uchar* data, unsigned len)
{
    if (len == 0 || len > kBufferSize)
        return;

    if (data) {
        // What does not fit is dropped; the transport reads at most 256 bytes
        // at a time, so a partial frame plus one read always fits.
        const unsigned taken = held + len >= kBufferSize ? kBufferSize - held : len;
        std::memcpy(buffer + held, data, taken);
        held = static_cast<uint16_t>(held + taken);
    }

    for (;;) {
        if (!synchronised) {
            if (held <= 1)
                return;
            unsigned p = 0;
            while (p + 1 < held && !isSync(buffer + p))
                ++p;
            if (p + 1 >= held) {
                buffer[0] = buffer[held - 1];
                held = 1;
                return;
            }
            synchronised = true;
            discardFront(p);
            if (held == 2)
                return;
            frameLength = buffer[kLengthOffset];
        }

        if (held <= kLengthOffset)
            return;
        if (frameLength == 0)
            frameLength = buffer[kLengthOffset];
        if (frameLength > kMaxLength) {
            discardFront(2);
            resetFrame();
            if (held <= 1)
                return;
            continue;
        }
        const unsigned n = static_cast<unsigned>(frameSize(frameLength));
        if (held < n)
            return;

        if (!checkFrame(buffer, static_cast<uchar>(n))) {
            // Only the sync word goes, so a frame inside the rejected bytes
            // is still found. The rest is searched at once: left for the next
            // read it could overflow the buffer and lose the frames behind it.
            deliver(false, n);
            discardFront(2);
            resetFrame();
            if (held <= 1)
                return;
            continue;
        }
        deliver(true, n);
        discardFront(n);
        resetFrame();
        if (held <= 1)
            return;
    }
}
