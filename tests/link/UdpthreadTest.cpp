// The UDP sender on the thread that owns its socket (here the test's): each
// block leaves in the push that queues it.
#include "FrameQueue.h"
#include "LinkTestSupport.h"
#include "datagramsocket.h"
#include "UdpPeer.h"
#include "udpthread.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

// Binds the socket to a port the system picks and wires socket and queue to the sender, but leaves
// it unstarted: a test sets the remote first, then calls start(). The sender is declared last and
// so destroyed first, while the socket it was given still exists.
class Sender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(socket.bind(0));
        sender.setSocket(&socket);
        sender.setQueue(queue);
    }

    void TearDown() override { sender.stop(); }

    DatagramSocket socket{[] {}};
    std::shared_ptr<FrameQueue> queue = std::make_shared<FrameQueue>();
    Udpthread sender;
};

TEST_F(Sender, EachBlockLeavesAsOneDatagramFromTheHandlersPort)
{
    UdpPeer peer;
    ASSERT_TRUE(sender.setRemote("127.0.0.1", peer.port()));
    sender.start();
    // Different lengths and letters would expose merged, split or reordered blocks.
    const QByteArray a(163, 'a'), b(5, 'b');
    queue->push(a.constData(), a.size());
    EXPECT_EQ(sender.sentCount(), 1u) << "sent inside the push";
    queue->push(b.constData(), b.size());
    uint16_t from = 0;
    EXPECT_EQ(peer.receive(1000, &from), a);
    EXPECT_EQ(from, socket.localPort());
    EXPECT_EQ(peer.receive(1000), b);
    EXPECT_TRUE(waitUntil([&] { return sender.sentCount() == 2; }));
}

TEST_F(Sender, RefusedSendsDropTheirBlockOnce)
{
    // Without the broadcast option the system refuses 255.255.255.255.
    int off = 0;
    ASSERT_EQ(::setsockopt(int(socket.descriptor()), SOL_SOCKET, SO_BROADCAST, &off, sizeof off), 0);
    ASSERT_TRUE(sender.setRemote("255.255.255.255", 5000));
    sender.start();
    for (int i = 0; i < 3; ++i)
        queue->push("xyz", 3);
    ASSERT_TRUE(waitUntil([&] { return sender.droppedCount() == 3; }));
    // The extra wait gives a repeated attempt time to show up as a fourth drop.
    spin(50);
    EXPECT_EQ(sender.droppedCount(), 3u);
    EXPECT_EQ(sender.sentCount(), 0u);
    Block left;
    // Refused blocks have left the queue, so nothing remains to be sent later.
    EXPECT_EQ(queue->pop(&left), -1);
}

TEST_F(Sender, QueueCanBeSwappedWhileSending)
{
    UdpPeer peer;
    ASSERT_TRUE(sender.setRemote("127.0.0.1", peer.port()));
    sender.start();
    for (int round = 0; round < 200; ++round) {
        // Each round attaches a queue that already holds a block, detaches it and drops the test's
        // last reference. Whether the block gets out is not checked, only that the swaps are
        // survived.
        auto next = std::make_shared<FrameQueue>();
        next->push("q", 1);
        sender.setQueue(next);
        sender.setQueue(nullptr);
        next.reset();
    }
    peer.drain();
}

TEST(SenderRemote, MalformedRemoteIsRefused)
{
    LogCapture log;
    Udpthread sender;
    // Three address parts instead of four: the call returns false and logs, even with no socket
    // set.
    EXPECT_FALSE(sender.setRemote("127.0.0", 5000));
    EXPECT_TRUE(log.contains("IP is error!!!!"));
}

}  // namespace
