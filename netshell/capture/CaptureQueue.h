#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Bounded queue between the link threads (many producers) and the capture
// writer (one consumer). A push never waits: it claims a slot with one
// compare-and-swap, or fails at once when the queue is full. Slots carry
// their own sequence numbers, so no lock is taken on either side.
class CaptureQueue
{
public:
    static constexpr size_t kPayload = 256;

    struct Record
    {
        uint64_t steadyUs = 0;  // monotonic time of the relay
        uint32_t remoteIpv4 = 0;
        uint16_t localPort = 0;
        uint16_t remotePort = 0;
        uint8_t side = 0;
        uint8_t direction = 0;
        uint16_t length = 0;
        uint8_t data[kPayload];
    };

    // capacity is rounded up to a power of two.
    explicit CaptureQueue(size_t capacity)
    {
        size_t n = 1;
        while (n < capacity)
            n <<= 1;
        mask = n - 1;
        cells.reset(new Slot[n]);
        for (size_t i = 0; i < n; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    size_t capacity() const { return mask + 1; }

    // Any thread. fill(Record&) writes the record into the claimed slot.
    template <typename Fill> bool push(Fill&& fill)
    {
        size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Slot& s = cells[pos & mask];
            const size_t seq = s.sequence.load(std::memory_order_acquire);
            const intptr_t diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
            if (diff == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                    break;
            } else if (diff < 0) {
                return false;  // full
            } else {
                pos = tail.load(std::memory_order_relaxed);
            }
        }
        Slot& s = cells[pos & mask];
        fill(s.record);
        s.sequence.store(pos + 1, std::memory_order_release);
        return true;
    }

    // The one consumer. Returns the oldest record, or null when none is
    // complete; release() hands the slot back before the next front().
    const Record* front()
    {
        Slot& s = cells[head & mask];
        const size_t seq = s.sequence.load(std::memory_order_acquire);
        if (static_cast<intptr_t>(seq) - static_cast<intptr_t>(head + 1) < 0)
            return nullptr;
        return &s.record;
    }

    void release()
    {
        Slot& s = cells[head & mask];
        s.sequence.store(head + mask + 1, std::memory_order_release);
        ++head;
    }

private:
    struct Slot
    {
        std::atomic<size_t> sequence{0};
        Record record;
    };

    std::unique_ptr<Slot[]> cells;
    size_t mask = 0;
    alignas(64) std::atomic<size_t> tail{0};
    alignas(64) size_t head = 0;
};
