#pragma once

#include "Block.h"

#include <QLoggingCategory>

#include <functional>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcFrameQueue)

// Bounded queue of byte blocks between one producer and one consumer (the two
// sides of a link, on the link's one thread, or on two threads). When full, a
// push overwrites the oldest block, so the producer never waits. A push calls
// the consumer's waker, which on the same thread takes the block at once (so
// a block waits here only while its consumer cannot take it: the 5 ms rule,
// a full socket); nobody polls. Both handlers of a link hold the queue
// (shared ownership), so it lives as long as either still uses it.
class FrameQueue
{
public:
    static constexpr int kCapacity = 50;  // holds at most 49 blocks

    FrameQueue();
    ~FrameQueue();

    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // 0 when stored; -1 (nothing stored) for a length outside 0..256.
    int push(const void* data, int length);

    // 0 and the oldest block copied into out, or -1 when empty.
    int pop(Block* out);

    bool isEmpty() const;

    // The consumer's wake-up, called on the producer's thread after every
    // stored push, with the queue locked: it must be quick and must not use
    // this queue. Once setWaker returns, the previous waker is not running
    // and is never called again (so its target may go).
    void setWaker(std::function<void()> waker);

    void setTag(int tag);
    int tag() const;

private:
    static int advance(int index) { return index + 1 == kCapacity ? 0 : index + 1; }

    int head = 0;
    int tail = 0;
    Block* blocks;
    // The standard one rather than Qt's, so ThreadSanitizer sees its ordering.
    mutable std::recursive_mutex mutex;
    int queueTag = 0;
    std::function<void()> wake;
};
