#pragma once

#include <QHostAddress>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcUdpSender)

class FrameQueue;
class QThread;
class QUdpSocket;

// Sender of a UDP handler, on a thread of its own that sleeps until it is
// woken: a push onto its queue (the serial side's frames) wakes it and it
// sends every queued block, each as one datagram to the peer, through the
// handler's socket under the handler's socket lock. It can also be woken at
// a given time to run the handler's timed work (a held datagram's release),
// which needs a finer clock than the event loop's timers.
class Udpthread
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCapacity = 256;

    Udpthread();
    ~Udpthread();
    Udpthread(const Udpthread&) = delete;
    Udpthread& operator=(const Udpthread&) = delete;

    // Before start, on the handler's thread. The socket stays the handler's:
    // every use of it, here and there, holds socketLock.
    void setSocket(QUdpSocket* socket, std::mutex* socketLock);
    bool setRemote(const QString& ip, int port);
    // Run on the sender's thread when a time given to wakeAt has come.
    void setTimedWork(std::function<void()> work);

    // Any thread. Gives the sender its queue (none: nullptr); a block already
    // waiting there is sent at once.
    void setQueue(std::shared_ptr<FrameQueue> queue);

    // The handler's thread: starts or ends (and joins) the send thread.
    void start();
    void stop();

    // Any thread: run the timed work at `at` (an earlier time given first wins
    // until it has run).
    void wakeAt(Clock::time_point at);

    // The link side sent datagrams are recorded as (Capture); -1: none.
    void setCaptureSide(int side) { captureSide.store(side, std::memory_order_relaxed); }

    quint64 sentCount() const { return sent; }
    quint64 droppedCount() const { return dropped; }

private:
    void loop();
    void wake();
    void sendQueued();
    void sendBlock(const unsigned char* data, int length);

    std::mutex mutex;  // guards everything up to the condition
    std::shared_ptr<FrameQueue> queue;
    bool blocksWaiting = false;
    bool stopping = false;
    bool timed = false;
    Clock::time_point timedAt;
    std::condition_variable woken;

    std::function<void()> timedWork;
    QUdpSocket* socket = nullptr;
    std::mutex* socketLock = nullptr;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    std::unique_ptr<QThread> thread;
    std::atomic<quint64> sent{0};
    std::atomic<quint64> dropped{0};
    std::atomic<int> captureSide{-1};
};
