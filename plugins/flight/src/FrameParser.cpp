/*
 * Collects a byte stream into frames of two sync bytes, a length L and L further bytes. position_
 * serves as both parser state and index of the next byte in assembly_. A finished frame is copied
 * to ready_ and stays there until release().
 */
#include "FrameParser.h"

#include <cstring>

namespace vkflight {

void FrameParser::reset()
{
    pending_ = false;
    position_ = 0;
    readyLength_ = 0;
}

void FrameParser::feedDatagram(const uint8_t* data, size_t len)
{
    if (len >= 2 && data[0] == wire::kSync1 && data[1] == wire::kSync2)
        position_ = 0;
    for (size_t i = 0; i < len; ++i)
        feed(data[i]);
}

void FrameParser::feed(uint8_t byte)
{
    switch (position_) {
    case 0:
        if (byte == wire::kSync1) {
            assembly_[0] = byte;
            position_ = 1;
        }
        return;
    case 1:
        if (byte == wire::kSync2) {
            assembly_[1] = byte;
            position_ = 2;
        } else {
            // The byte that broke the sync may itself start one (0xAB 0xAB 0x0E).
            position_ = 0;
            feed(byte);
        }
        return;
    case 2:
        assembly_[2] = byte;
        position_ = 3;
        return;
    default:
        break;
    }
    const unsigned length = assembly_[2];
    if (position_ >= length + 3) {  // only reachable with L = 0
        position_ = 0;
        return;
    }
    assembly_[position_] = byte;
    // Index L + 2 holds the last byte: a 78-byte command frame has L = 75 and ends at index 77.
    if (position_ == length + 2) {
        position_ = 0;
        // Copying leaves assembly_ free for the next frame.
        if (!pending_) {
            readyLength_ = uint16_t(length + 3);
            std::memcpy(ready_, assembly_, readyLength_);
            pending_ = true;
        }
        return;
    }
    ++position_;
}

}  // namespace vkflight
