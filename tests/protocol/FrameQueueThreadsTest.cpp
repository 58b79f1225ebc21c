/*
 * Runs one pushing thread against one popping thread on a shared queue. Each block starts with its
 * number in four bytes, and its length and fill byte follow from that number, so the consumer can
 * verify a block on its own even when its neighbours were dropped.
 */
#include "FrameQueue.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// One producer, one consumer: blocks may be dropped when the consumer lags,
// but each one that arrives is whole and newer than the one before.
TEST(FrameQueueThreads, ProducerAndConsumerSeeWholeBlocksInOrder)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tolvo.link.queue.debug=false"));
    FrameQueue queue;
    queue.setTag(1);
    constexpr int kBlocks = 20000;
    std::atomic<bool> done{false};

    std::thread producer([&] {
        unsigned char b[256];
        for (int i = 1; i <= kBlocks; ++i) {
            // Lengths run from 5 to 254, which leaves at least one fill byte after the number.
            const int len = 5 + i % 250;
            le::writeI32(b, i);
            std::memset(b + 4, i & 0xFF, static_cast<size_t>(len - 4));
            queue.push(b, len);
        }
        done = true;
    });

    int last = 0;
    int received = 0;
    bool whole = true;
    Block out;
    for (;;) {
        // Read before draining: if done was set by then, every push came earlier and this drain
        // reaches the last block. Read afterwards, it could end the loop with blocks still queued.
        const bool finished = done;
        while (queue.pop(&out) == 0) {
            const int seq = le::readI32(out.data);
            whole = whole && out.length == 5 + seq % 250 && seq > last &&
                    out.data[out.length - 1] == (seq & 0xFF);
            last = seq;
            ++received;
        }
        if (finished)
            break;
        std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(last, kBlocks);
    EXPECT_GT(received, 0);
}

}  // namespace
