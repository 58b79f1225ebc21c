#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/FlightItems.h"

namespace vkflight {

// Byte-wise frame assembler of the command link. Assembly survives between
// datagrams, so a frame split over two is assembled; a datagram that begins
// with the sync word starts afresh, so a stray or truncated datagram cannot
// swallow the frame after it. A second frame completed while one is pending
// is dropped, so the caller that takes the frame after each datagram handles
// at most one per datagram.
class FrameParser
{
public:
    void reset();
    void feed(uint8_t byte);
    void feedDatagram(const uint8_t* data, size_t len);
    bool pending() const { return pending_; }
    // The frame waiting to be processed (L + 3 bytes), valid while pending().
    const uint8_t* readyFrame() const { return ready_; }
    size_t readyLength() const { return readyLength_; }
    void release() { pending_ = false; }
    size_t position() const { return position_; }

private:
    bool pending_ = false;
    uint16_t position_ = 0;
    uint16_t readyLength_ = 0;
    uint8_t ready_[wire::kMaxFrameSize] = {};
    uint8_t assembly_[wire::kMaxFrameSize] = {};
};

}  // namespace vkflight
