/*
 * Checks the block queue from a single thread: order, the loss of the oldest block when it is
 * full, wrap-around and length limits. Every test gets a new queue tagged 2, and a Qt message
 * handler diverts log lines into g_lines, so tests can check what the queue reports as well as
 * what it returns. That handler is process-wide, so SetUp saves the previous one and TearDown puts
 * it back.
 */
#include "FrameQueue.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

QStringList g_lines;

void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_lines << msg;
}

class FrameQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lines.clear();
        previous = qInstallMessageHandler(capture);
        queue.setTag(2);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    void pushNumbered(int i, int length = 8)
    {
        std::vector<unsigned char> b(static_cast<size_t>(length), static_cast<unsigned char>(i));
        ASSERT_EQ(queue.push(b.data(), length), 0);
    }

    QtMessageHandler previous = nullptr;
    FrameQueue queue;
    Block out{};
};

TEST_F(FrameQueueTest, NewQueueIsEmpty)
{
    EXPECT_EQ(queue.pop(&out), -1);
}

TEST_F(FrameQueueTest, FortyNineBlocksComeBackInOrderWithoutOverflow)
{
    // Block i is i + 1 bytes long and filled with i, so its length and its first and last bytes
    // show that neighbours of different sizes don't mix.
    for (int i = 0; i < 49; ++i)
        pushNumbered(i, i + 1);
    for (int i = 0; i < 49; ++i) {
        ASSERT_EQ(queue.pop(&out), 0);
        ASSERT_EQ(out.length, i + 1);
        EXPECT_EQ(out.data[0], i);
        EXPECT_EQ(out.data[i], i);
    }
    EXPECT_EQ(queue.pop(&out), -1);
    EXPECT_TRUE(g_lines.filter("Circular buffer is full:").isEmpty());
}

TEST_F(FrameQueueTest, FiftiethPushDropsTheOldestAndSaysSoWithTheTag)
{
    for (int i = 0; i < 50; ++i)
        pushNumbered(i);
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_EQ(g_lines[0], "Circular buffer is full: 2");
    ASSERT_EQ(queue.pop(&out), 0);
    // Block 0 made room for block 49, which leaves 1 to 49.
    EXPECT_EQ(out.data[0], 1);
    int popped = 1;
    while (queue.pop(&out) == 0)
        ++popped;
    EXPECT_EQ(popped, 49);
    // The pop that ended the loop failed and must leave out as it was, still holding the last
    // block.
    EXPECT_EQ(out.data[0], 49);
}

TEST_F(FrameQueueTest, OrderSurvivesManyWrapArounds)
{
    int next = 0;
    for (int i = 0; i < 500; ++i) {
        pushNumbered(i);
        // From i = 40 on each push is paired with a pop, so at most 41 blocks are held while 500
        // pass through, and nothing is dropped.
        if (i >= 40) {
            ASSERT_EQ(queue.pop(&out), 0);
            EXPECT_EQ(out.data[0], static_cast<unsigned char>(next++));
        }
    }
    while (queue.pop(&out) == 0)
        EXPECT_EQ(out.data[0], static_cast<unsigned char>(next++));
    EXPECT_TRUE(g_lines.isEmpty());
}

TEST_F(FrameQueueTest, BlockLengthLimits)
{
    std::vector<unsigned char> big(300, 0x5A);
    ASSERT_EQ(queue.push(nullptr, 0), 0);
    ASSERT_EQ(queue.push(big.data(), 256), 0);
    EXPECT_EQ(queue.push(big.data(), 257), -1);
    EXPECT_EQ(queue.push(big.data(), -1), -1);
    // Each refused push logs a line and stores nothing, so the pops below find just the empty
    // block and the 256-byte one.
    EXPECT_EQ(g_lines.filter("refused").size(), 2);

    ASSERT_EQ(queue.pop(&out), 0);
    EXPECT_EQ(out.length, 0);
    ASSERT_EQ(queue.pop(&out), 0);
    EXPECT_EQ(out.length, 256);
    EXPECT_EQ(out.data[255], 0x5A);
    EXPECT_EQ(queue.pop(&out), -1);
}

}  // namespace
