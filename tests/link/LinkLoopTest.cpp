// The link thread's event loop (LinkEventDispatcher on Linux) and the UDP
// side's datagram socket, on real descriptors: readiness reaches notifiers
// and watches alike, a descriptor number used again is watched again, timers
// fire and stop, work posted before bytes arrive runs before they are read.
#include "FdWatch.h"
#include "LinkEventDispatcher.h"
#include "LinkTestSupport.h"
#include "LinkThread.h"
#include "UdpPeer.h"
#include "datagramsocket.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <unistd.h>

namespace {

// Runs fn on the link thread and waits for it.
void onLink(LinkThread& thread, std::function<void()> fn)
{
    // wait() holds this frame until set_value() has run, so fn and the locals it captured by
    // reference stay alive while the link thread uses them. It also orders memory: a plain bool
    // written in fn can be read by the caller afterwards.
    std::promise<void> done;
    thread.post([&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

struct Pipe
{
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() { closeBoth(); }
    void closeBoth()
    {
        // Setting each number to -1 lets the destructor run after an explicit closeBoth() without
        // closing a number that may belong to another descriptor by then.
        for (int& fd : fds)
            if (fd >= 0)
                ::close(fd), fd = -1;
    }
    int reader() const { return fds[0]; }
    void put() { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
};

// What watches a descriptor: a toolkit notifier or our FdWatch.
struct Watcher
{
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<FdWatch> watch;
    // Must run on the link thread: a QSocketNotifier registers with the event dispatcher of the
    // thread it is created on. For the same reason the tests also destroy their watchers through
    // onLink().
    Watcher(bool direct, int fd, std::function<void()> onReady)
    {
        if (direct) {
            watch = std::make_unique<FdWatch>(fd, onReady);
        } else {
            notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            // With no context object the connection is direct, so onReady runs on the link thread,
            // as it does for the FdWatch.
            QObject::connect(notifier.get(), &QSocketNotifier::activated, onReady);
        }
    }
};

TEST(LinkLoop, LinkThreadsRunTheirOwnLoop)
{
    LinkThread thread(QStringLiteral("Link"));
    bool ours = false;
    onLink(thread, [&] {
        // The cast gives null for any other dispatcher, so ours stays false where the toolkit's
        // own loop is in use; that is correct when wanted() is false too.
        ours = qobject_cast<LinkEventDispatcher*>(QAbstractEventDispatcher::instance()) != nullptr;
    });
    EXPECT_EQ(ours, LinkEventDispatcher::wanted());
}

TEST(LinkLoop, ReadinessReachesNotifiersAndWatchesAndADescriptorNumberUsedAgainIsWatchedAgain)
{
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "FdWatch" : "QSocketNotifier");
        LinkThread thread(QStringLiteral("Link"));
        std::atomic<int> reads{0};
        auto pipe = std::make_unique<Pipe>();
        std::unique_ptr<Watcher> watcher;
        // Takes a single byte per call, so two waiting bytes need two reports of readiness. A loop
        // that reported only the arrival of data could leave the second byte unread and the count
        // at 2 instead of 3.
        const auto drainOne = [&] {
            char c;
            if (::read(pipe->reader(), &c, 1) == 1)
                ++reads;
        };
        onLink(thread, [&] { watcher = std::make_unique<Watcher>(direct, pipe->reader(), drainOne); });
        pipe->put();
        ASSERT_TRUE(waitUntil([&] { return reads == 1; }));
        pipe->put();
        pipe->put();
        ASSERT_TRUE(waitUntil([&] { return reads == 3; }));

        // Closed with its watcher gone, then opened again under the same number.
        const int number = pipe->reader();
        // The watcher goes before its descriptor closes, so the loop is not left watching a closed
        // number. Doing it all in one posted call keeps the loop from waiting in between.
        onLink(thread, [&] {
            watcher.reset();
            pipe.reset();
            pipe = std::make_unique<Pipe>();
        });
        // POSIX hands out the lowest free numbers, so the new pipe gets the old reader's number.
        // Without that the rest of the round would not test reuse: a loop that still held the old
        // registration could go unnoticed.
        ASSERT_EQ(pipe->reader(), number);
        onLink(thread, [&] { watcher = std::make_unique<Watcher>(direct, pipe->reader(), drainOne); });
        pipe->put();
        EXPECT_TRUE(waitUntil([&] { return reads == 4; }));
        onLink(thread, [&] { watcher.reset(); });
    }
}

TEST(LinkLoop, SwitchedOffWatchesHearNothingUntilSwitchedOn)
{
    LinkThread thread(QStringLiteral("Link"));
    Pipe pipe;
    std::atomic<int> calls{0};
    std::unique_ptr<FdWatch> watch;
    onLink(thread, [&] {
        // Created and switched off in the same posted call, so the loop has no chance to wait on
        // the descriptor while the watch is on.
        watch = std::make_unique<FdWatch>(pipe.reader(), [&] {
            char c;
            (void)::read(pipe.reader(), &c, 1);
            ++calls;
        });
        watch->setEnabled(false);
    });
    pipe.put();
    spin(50);
    EXPECT_EQ(calls, 0);
    // The byte has been in the pipe since before the switch, so enabling must report readiness
    // that already exists, not just new arrivals.
    onLink(thread, [&] { watch->setEnabled(true); });
    EXPECT_TRUE(waitUntil([&] { return calls == 1; }));
    onLink(thread, [&] { watch.reset(); });
}

TEST(LinkLoop, TimersFireRepeatOnceAndStopFromTheirOwnTimeout)
{
    LinkThread thread(QStringLiteral("Link"));
    std::atomic<int> repeating{0}, once{0}, selfStopped{0};
    std::unique_ptr<QTimer> tick, stopper;
    onLink(thread, [&] {
        tick = std::make_unique<QTimer>();
        tick->setTimerType(Qt::PreciseTimer);
        QObject::connect(tick.get(), &QTimer::timeout, [&] { ++repeating; });
        tick->start(2);
        // Started on the link thread, so it fires there; the count must still be 1 at the end,
        // after many passes of the loop.
        QTimer::singleShot(1, [&] { ++once; });
        stopper = std::make_unique<QTimer>();
        // An interval of 0 fires whenever the loop comes round. The third call stops the timer
        // from inside its own timeout, so the loop must cope with a timer that vanishes while it
        // is being served.
        QObject::connect(stopper.get(), &QTimer::timeout, [&] {
            if (++selfStopped == 3)
                stopper->stop();
        });
        stopper->start(0);
    });
    ASSERT_TRUE(waitUntil([&] { return repeating >= 5 && once == 1 && selfStopped == 3; }));
    // QTimer returns -1 for a timer that is not running, so -2 marks a value that was never set. A
    // running 2 ms timer must give 0, 1 or 2.
    int remaining = -2;
    onLink(thread, [&] {
        remaining = tick->remainingTime();
        tick->stop();
    });
    EXPECT_GE(remaining, 0);
    EXPECT_LE(remaining, 2);
    // Read after the stop has finished on the link thread, so no late tick can slip in. A timer
    // still running at 2 ms would add about 15 ticks in the 30 ms that follow.
    const int stoppedAt = repeating;
    spin(30);
    EXPECT_EQ(repeating, stoppedAt);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(selfStopped, 3);
    // A QTimer can only be stopped on its own thread, so both are destroyed there and not by the
    // test's locals going out of scope.
    onLink(thread, [&] {
        tick.reset();
        stopper.reset();
    });
}

// The hazard: a queue linked by a posted call and the first bytes for it
// come in the same wake-up; the bytes must find the queue.
TEST(LinkLoop, WorkPostedBeforeBytesArriveRunsBeforeTheyAreRead)
{
    // The order checked here is asked only of LinkEventDispatcher, so the test is skipped where
    // the toolkit's loop runs.
    if (!LinkEventDispatcher::wanted())
        GTEST_SKIP() << "the toolkit's loop";
    LinkThread thread(QStringLiteral("Link"));
    Pipe pipe;
    std::atomic<bool> linked{false};
    std::atomic<int> readsBeforeLink{0}, readsAfterLink{0};
    std::unique_ptr<FdWatch> watch;
    std::unique_ptr<QObject> anchor;
    bool armed = false;
    onLink(thread, [&] {
        // Lives on the link thread and is the context of both the connection and the queued call,
        // so both run there, and destroying it ends the connection.
        anchor = std::make_unique<QObject>();
        watch = std::make_unique<FdWatch>(pipe.reader(), [&] {
            char c;
            // The value of linked at the moment of the read picks the counter, which records
            // whether the posted call ran first.
            if (::read(pipe.reader(), &c, 1) == 1)
                ++(linked ? readsAfterLink : readsBeforeLink);
        });
        // Just before the loop waits next: post the link, then write.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                         anchor.get(), [&] {
                             if (armed)
                                 return;
                             // Set before anything else so that later aboutToBlock signals do
                             // nothing; a second byte would push the sum past 1. Only the link
                             // thread touches this flag, so it need not be atomic.
                             armed = true;
                             QMetaObject::invokeMethod(
                                 anchor.get(), [&] { linked = true; }, Qt::QueuedConnection);
                             // Written after the call is queued but before the loop waits, so the
                             // event and the readable descriptor are both pending when it looks
                             // again.
                             pipe.put();
                         });
    });
    ASSERT_TRUE(waitUntil([&] { return readsBeforeLink + readsAfterLink == 1; }));
    EXPECT_EQ(readsAfterLink, 1);
    onLink(thread, [&] {
        watch.reset();
        anchor.reset();
    });
}

TEST(DatagramSocket, BindsReceivesWithTheSenderAndReportsAWholeOversizedDatagram)
{
    LinkThread thread(QStringLiteral("Link"));
    std::atomic<int> ready{0};
    std::unique_ptr<DatagramSocket> socket;
    bool bound = false, again = true;
    QString againError;
    onLink(thread, [&] {
        socket = std::make_unique<DatagramSocket>([&] { ++ready; });
        // Port 0 lets the system choose a free port; localPort() then gives the real number, which
        // the second socket tries to take.
        bound = socket->bind(0);
        DatagramSocket second([] {});
        again = second.bind(socket->localPort());
        againError = second.errorString();
    });
    ASSERT_TRUE(bound);
    ASSERT_NE(socket->localPort(), 0);
    EXPECT_FALSE(again) << "the port is not shared";
    EXPECT_FALSE(againError.isEmpty());

    UdpPeer peer;
    peer.sendTo(socket->localPort(), QByteArray(300, 'o'));
    // The callback does not read the datagram, so it may be called repeatedly until receive()
    // empties the socket; hence at least 1 and not exactly 1.
    ASSERT_TRUE(waitUntil([&] { return ready >= 1; }));
    int64_t first = 0, none = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    unsigned char buffer[256];
    onLink(thread, [&] {
        // The datagram has 300 bytes and the buffer 256, yet the result must be 300: a caller sees
        // the overflow by comparing the result with its buffer size. The second call finds nothing
        // and must give -1.
        first = socket->receive(buffer, sizeof buffer, &from, &fromPort);
        none = socket->receive(buffer, sizeof buffer, &from, &fromPort);
    });
    EXPECT_EQ(first, 300) << "its whole size, so the caller can drop it";
    EXPECT_EQ(none, -1);
    EXPECT_EQ(from, 0x7F000001u);
    EXPECT_EQ(fromPort, peer.port());
    onLink(thread, [&] { socket.reset(); });
}

}  // namespace
