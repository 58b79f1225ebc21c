/*
 * Turns received bytes into the latest plain command block: the parser assembles a frame, its
 * items are walked, and a matching item is decoded and stored under the lock for snapshot. The key
 * is not covered by that lock, so setKey must be done before datagrams arrive.
 */
#include "CommandReceiver.h"

#include <cstring>

#include "CommandCodec.h"
#include "wire/Frame.h"

namespace vkflight {

using namespace wire;

void CommandReceiver::setKey(const uint8_t key[16])
{
    aes_.reset(new Aes128(key));
}

void CommandReceiver::onDatagram(const uint8_t* data, size_t len)
{
    if (!data)
        return;
    parser_.feedDatagram(data, len);
    if (!parser_.pending())
        return;
    handleFrame(parser_.readyFrame(), parser_.readyLength());
    parser_.release();
}

void CommandReceiver::handleFrame(const uint8_t* frame, size_t len)
{
    const int length = frame[2];
    if (len != size_t(length) + kFrameHeaderSize || length < 2 || length > kMaxFrameLength)
        return;
    if (!frameCrcValid(frame, int(len)))
        return;
    // Leaves out the two CRC bytes: a 75-byte length gives 73, exactly one command item with its
    // 2-byte header.
    int remaining = length - 2;
    size_t offset = kFrameHeaderSize;
    bool first = true;
    while (first || remaining > 2) {
        first = false;
        const int size = frame[offset + 1] + int(kItemHeaderSize);
        // An item reaching past the frame's data ends the walk; items handled before it stay in
        // effect.
        if (size > remaining)
            return;
        if (frame[offset] == kCommandItemId && frame[offset + 1] == kCommandBlockSize)
            handleItem(frame + offset + 2);
        remaining -= size;
        offset += size_t(size);
    }
}

void CommandReceiver::handleItem(const uint8_t* data)
{
    if (!aes_)
        return;
    uint8_t plain[kCommandBlockSize];
    // Deciphering happens before the lock is taken, so snapshot waits only for the copy.
    if (!CommandCodec::decode(*aes_, data, plain))
        return;
    std::lock_guard<std::mutex> guard(lock_);
    // Lets the reader recognise a new block even when its bytes equal the last one.
    count_ += 1;
    lastCommandTime_ = simTime_.load(std::memory_order_relaxed);
    std::memcpy(block_, plain, sizeof plain);
}

CommandReceiver::Snapshot CommandReceiver::snapshot() const
{
    Snapshot s;
    std::lock_guard<std::mutex> guard(lock_);
    std::memcpy(s.block, block_, sizeof s.block);
    s.count = count_;
    s.lastCommandTime = lastCommandTime_;
    return s;
}

}  // namespace vkflight
