#pragma once

#include "Block.h"
#include "FrameQueue.h"

#include <mutex>

// A handler's reference to one FrameQueue. The owner replaces it while the
// handler's thread pushes or pops through it: set() returns only when no push
// or pop on the previous queue is still in progress, so once every holder has
// been given another queue (or none) the previous one may be released.
class QueueRef
{
public:
    QueueRef() = default;
    QueueRef(const QueueRef &) = delete;
    QueueRef &operator=(const QueueRef &) = delete;

    void set(FrameQueue *queue)
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = queue;
    }

    FrameQueue *get() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return current;
    }

    bool isSet() const { return get() != nullptr; }

    // -1 when no queue is linked, otherwise FrameQueue::push's result.
    int push(const void *data, int length)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return current ? current->push(data, length) : -1;
    }

    // -1 when no queue is linked or it is empty.
    int pop(Block *out)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return current ? current->pop(out) : -1;
    }

private:
    mutable std::mutex mutex;
    FrameQueue *current = nullptr;
};
