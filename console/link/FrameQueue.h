#pragma once

#include "Block.h"

#include <QLoggingCategory>

#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcFrameQueue)

// Bounded queue of byte blocks between one producer and one consumer thread.
// When full, a push overwrites the oldest block, so the producer never waits.
class FrameQueue
{
public:
    static constexpr int kCapacity = 50;  // holds at most 49 blocks

    FrameQueue();
    ~FrameQueue();

    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;

    // 0 when stored; -1 (nothing stored) for a length outside 0..256.
    int push(const void *data, int length);

    // 0 and the oldest block copied into out, or -1 when empty.
    int pop(Block *out);

    void setTag(int tag);
    int tag() const;

private:
    static int advance(int index) { return index + 1 == kCapacity ? 0 : index + 1; }

    int head = 0;
    int tail = 0;
    Block *blocks;
    // The standard one rather than Qt's, so ThreadSanitizer sees its ordering.
    mutable std::recursive_mutex mutex;
    int queueTag = 0;
};
