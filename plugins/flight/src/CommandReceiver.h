#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Aes128.h"
#include "wire/FlightItems.h"
#include "FrameParser.h"

namespace vkflight {

// The command datagram handler: assembles frames byte by byte across
// datagrams, handles at most one frame per datagram, and stores the decoded
// command block under the command lock.
class CommandReceiver
{
public:
    // Without a key nothing is decoded or stored.
    void setKey(const uint8_t key[16]);
    bool hasKey() const { return aes_ != nullptr; }
    // Simulator time stamped on each block; the receive thread must not call the SDK.
    void setSimTime(float seconds) { simTime_.store(seconds, std::memory_order_relaxed); }

    void onDatagram(const uint8_t* data, size_t len);

    struct Snapshot
    {
        uint8_t block[wire::kCommandBlockSize];
        uint64_t count;  // blocks received; an integer, which a float stops counting at 2^24
        float lastCommandTime;
    };
    Snapshot snapshot() const;

private:
    void handleFrame(const uint8_t* frame, size_t len);
    void handleItem(const uint8_t* data);

    FrameParser parser_;
    std::unique_ptr<Aes128> aes_;
    std::atomic<float> simTime_{0.0f};
    mutable std::mutex lock_;
    uint8_t block_[wire::kCommandBlockSize] = {};
    uint64_t count_ = 0;
    float lastCommandTime_ = 0;
};

}  // namespace vkflight
