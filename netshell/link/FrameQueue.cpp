/*
 * Passes byte blocks through a fixed ring under one mutex. push() copies into the slot at head and
 * calls the waker; pop() copies out of the slot at tail. head == tail means empty, so one slot
 * stays unused.
 */
#include "FrameQueue.h"

#include <cstring>

Q_LOGGING_CATEGORY(lcFrameQueue, "tolvo.link.queue")

FrameQueue::FrameQueue()
    : blocks(new Block[kCapacity])
{
}

FrameQueue::~FrameQueue()
{
    delete[] blocks;
}

int FrameQueue::push(const void* data, int length)
{
    // Zero length is accepted, even with null data.
    if (length < 0 || length > Block::kCapacity || (length > 0 && !data)) {
        qCDebug(lcFrameQueue) << "Block refused, length" << length << "tag" << tag();
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const int next = advance(head);
    if (next == tail) {
        qCDebug(lcFrameQueue) << "Circular buffer is full:" << queueTag;
        // With head 49 and tail 0, next is 0: tail moves to 1, the oldest block is lost and 49
        // remain.
        tail = advance(tail);
    }
    Block& slot = blocks[head];
    if (length > 0)
        std::memcpy(slot.data, data, static_cast<size_t>(length));
    slot.length = length;
    head = next;
    if (wake)
        wake();
    return 0;
}

int FrameQueue::pop(Block* out)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (tail == head)
        return -1;
    const Block& slot = blocks[tail];
    // Bytes of out beyond length keep their old values.
    std::memcpy(out->data, slot.data, static_cast<size_t>(slot.length));
    out->length = slot.length;
    tail = advance(tail);
    return 0;
}

bool FrameQueue::isEmpty() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return head == tail;
}

void FrameQueue::setWaker(std::function<void()> waker)
{
    // Waits for a push() on another thread to finish its wake call.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    wake = std::move(waker);
}

void FrameQueue::setTag(int t)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    queueTag = t;
}

int FrameQueue::tag() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return queueTag;
}
