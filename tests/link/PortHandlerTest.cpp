// The serial handler on its own, with queues owned by the test.
#include "FrameQueue.h"
#include "LinkTestSupport.h"
#include "PortHandler.h"
#include "PtyPair.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

class SerialHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        handler->setQueues(toSerial, fromSerial);
        handler->open(pty.slavePath(), 115200, nullptr);
        ASSERT_TRUE(waitUntil([&] { return handler->isOpen(); }));
    }

    void TearDown() override
    {
        QMetaObject::invokeMethod(handler.get(), "onClosePort", Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&] { return !handler->isOpen(); }));
        handler.reset();
    }

    PtyPair pty;
    std::shared_ptr<FrameQueue> toSerial = std::make_shared<FrameQueue>();
    std::shared_ptr<FrameQueue> fromSerial = std::make_shared<FrameQueue>();
    std::unique_ptr<PortHandler> handler{new PortHandler};
};

TEST_F(SerialHandler, WritesOneQueuedBlockPerTick)
{
    const QByteArray blocks[3] = {QByteArray(40, 'a'), QByteArray(40, 'b'), QByteArray(40, 'c')};
    const auto pushed = std::chrono::steady_clock::now();
    for (const QByteArray& b : blocks)
        toSerial->push(b.constData(), b.size());
    const auto chunks = pty.readChunks(120, 2000);
    QByteArray all;
    for (const auto& c : chunks)
        all += c.bytes;
    ASSERT_EQ(all, blocks[0] + blocks[1] + blocks[2]);
    // One block per 5 ms tick: the last block cannot be out sooner than two
    // ticks after the first (a late reader only makes this longer).
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(chunks.back().at - pushed);
    EXPECT_GE(span.count(), 8000);
}

TEST_F(SerialHandler, EmptyBlocksWriteNothingAndFramesLandOnFromSerial)
{
    toSerial->push(nullptr, 0);
    EXPECT_TRUE(pty.read(1, 100).isEmpty());

    const QByteArray a = makeFrameOfSize(0xC0, 100, 1);
    const QByteArray b = makeFrameOfSize(0xC0, 100, 2);
    ASSERT_TRUE(pty.write(a + b));
    Block block;
    int frames = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            frames += handler->takeFrameCount();
            return frames == 2;
        },
        1000));
    ASSERT_EQ(fromSerial->pop(&block), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data), block.length), a);
    ASSERT_EQ(fromSerial->pop(&block), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data), block.length), b);
    EXPECT_EQ(fromSerial->pop(&block), -1);
}

TEST_F(SerialHandler, LongBurstIsReadCompletely)
{
    // More than one 256-byte read's worth at once: nothing may stay behind.
    QByteArray burst;
    for (uchar i = 0; i < 6; ++i)
        burst += makeFrameOfSize(0xC0, 160, i);
    ASSERT_TRUE(pty.write(burst));
    int frames = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            frames += handler->takeFrameCount();
            return frames == 6;
        },
        2000));
}

// Timers registered for the handler and its children, counted on its thread
// by a probe that a posted event wakes there. Question and answer travel
// through atomics and a promise: the toolkit orders the posted event in a
// library ThreadSanitizer does not see into.
class TimerProbe : public QObject
{
public:
    std::atomic<PortHandler*> handler{nullptr};
    std::atomic<std::promise<int>*> answer{nullptr};

protected:
    void customEvent(QEvent*) override
    {
        PortHandler* h = handler;
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        int n = d->registeredTimers(h).size();
        for (QObject* child : h->findChildren<QObject*>())
            n += d->registeredTimers(child).size();
        answer.load()->set_value(n);
    }
};

int armedTimers(PortHandler* handler)
{
    std::promise<int> count;
    auto* probe = new TimerProbe;
    probe->handler = handler;
    probe->answer = &count;
    probe->moveToThread(handler->thread());
    QCoreApplication::postEvent(probe, new QEvent(QEvent::User));
    const int n = count.get_future().get();
    probe->deleteLater();
    return n;
}

TEST_F(SerialHandler, IdleLinkArmsNoTimer)
{
    EXPECT_EQ(armedTimers(handler.get()), 0);
    const QByteArray blocks[2] = {QByteArray(20, 'x'), QByteArray(20, 'y')};
    for (const QByteArray& b : blocks)
        toSerial->push(b.constData(), b.size());
    ASSERT_EQ(pty.read(40, 2000), blocks[0] + blocks[1]);
    // Both written, nothing waits: the single-shot write timer is not armed again.
    EXPECT_EQ(armedTimers(handler.get()), 0);
}

TEST(SerialHandlerFrames, GimbalLineGuardAndItemWalk)
{
    QByteArray overrunGimbal = makeFrame({{0x22, QByteArray(1, '\x01')}, {0x40, QByteArray(2, '\x02')}});
    overrunGimbal[7] = char(5);  // the 0x40 item claims more than is left
    QByteArray overrunPlain = makeFrame({{0x22, QByteArray(3, '\x01')}});
    overrunPlain[4] = char(9);
    struct Case
    {
        const char* name;
        QByteArray frame;
        bool forwarded;
        bool foreign;
    };
    const Case cases[] = {
        {"fcs item", makeFrameOfSize(0xC0, 40), true, false},
        {"no items", makeFrame({}), true, false},
        {"0x22 then 0x40", makeFrame({{0x22, QByteArray(3, '\x01')}, {0x40, QByteArray(2, '\x02')}}), false,
         true},
        {"0x01", makeFrameOfSize(0x01, 4), false, true},
        {"0x60 first", makeFrame({{0x60, QByteArray(2, '\x01')}, {0xC0, QByteArray(8, '\x02')}}), false,
         true},
        {"overrunning 0x40", withCrc(overrunGimbal), false, true},
        {"overrunning plain item", withCrc(overrunPlain), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortHandler handler;  // a new connection for every frame
        auto fromSerial = std::make_shared<FrameQueue>();
        handler.setQueues(nullptr, fromSerial);
        QByteArray bytes = c.frame;
        handler.onFrame(true, reinterpret_cast<uchar*>(bytes.data()), bytes.size());
        EXPECT_EQ(handler.foreignItemsSeen(), c.foreign);
        EXPECT_EQ(handler.takeFrameCount(), c.forwarded ? 1 : 0);
        Block block;
        EXPECT_EQ(fromSerial->pop(&block), c.forwarded ? 0 : -1);
        // Once gimbal-line items were seen, a plain frame is dropped too.
        QByteArray fcs = makeFrameOfSize(0xC0, 40);
        handler.onFrame(true, reinterpret_cast<uchar*>(fcs.data()), fcs.size());
        EXPECT_EQ(handler.takeFrameCount(), c.foreign ? 0 : 1);
    }
}

}  // namespace
