#pragma once

#include "wire/Frame.h"
#include "Parselistener.h"

#include <cstdint>

// Stream parser: cuts frames out of an arbitrary byte stream, checks their
// CRC and hands each one to the listener. Allocation-free: the receive buffer
// and the delivery slots are part of the object. Single-threaded.
class QNProtocolBase
{
public:
    static constexpr unsigned kBufferSize = 512;
    static constexpr unsigned kSlotCount = 10;
    static constexpr unsigned kSlotSize = 256;

    QNProtocolBase();
    virtual ~QNProtocolBase();

    QNProtocolBase(const QNProtocolBase&) = delete;
    QNProtocolBase& operator=(const QNProtocolBase&) = delete;

    // Not owned; may be null.
    virtual void setListener(Parselistener* listener);

    // Appends len bytes (1..512; other lengths are ignored) and delivers every
    // complete frame. Null data examines what is already held.
    virtual void feed(const uchar* data, unsigned len);

    virtual bool isSync(const uchar* p) const;

    // True when the last two of the frameLen bytes hold the CRC of the rest.
    virtual bool checkFrame(const uchar* frame, uchar frameLen) const;

    unsigned heldBytes() const { return held; }
    bool isSynchronised() const { return synchronised; }

private:
    void discardFront(unsigned count);
    void deliver(bool valid, unsigned frameLen);
    void resetFrame();

    Parselistener* listener = nullptr;
    uint16_t held = 0;
    uchar frameLength = 0;
    bool synchronised = false;
    uchar buffer[kBufferSize] = {};
    uchar deliverySlots[kSlotCount][kSlotSize] = {};
    uchar slotIndex = 0;
};
