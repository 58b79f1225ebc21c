#pragma once

#include <QHostAddress>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcUdpSender)

class FrameQueue;
class DatagramSocket;
class QTimer;

// Sender of a UDP handler, on the link's thread: a block the serial side
// queues is sent in the same pass, from inside the push (the queue's waker),
// each block as one datagram to the peer through the handler's socket. When
// the system cannot take a datagram now (its buffer is full) the block stays
// queued and the sender tries again a millisecond later, so nothing is lost
// while the socket takes datagrams; a datagram the system refuses for good
// is dropped and counted. Every call is made on the thread the socket lives
// on.
class Udpthread
{
public:
    static constexpr int kCapacity = 256;
    static constexpr int kRetryMs = 1;

    Udpthread();
    ~Udpthread();
    Udpthread(const Udpthread&) = delete;
    Udpthread& operator=(const Udpthread&) = delete;

    // The socket stays the handler's.
    void setSocket(DatagramSocket* socket);
    bool setRemote(const QString& ip, int port);

    // Gives the sender its queue (none: nullptr); a block already waiting
    // there goes at once when started.
    void setQueue(std::shared_ptr<FrameQueue> queue);

    // Starts or ends sending (what is queued meanwhile waits).
    void start();
    void stop();

    // The link side sent datagrams are recorded as (Capture); -1: none.
    void setCaptureSide(int side) { captureSide.store(side, std::memory_order_relaxed); }

    quint64 sentCount() const { return sent; }
    quint64 droppedCount() const { return dropped; }

private:
    // True when the block left or was dropped for good; false: try again later.
    bool sendBlock(const unsigned char* data, int length);
    void sendQueued();
    void retryLater();

    std::shared_ptr<FrameQueue> queue;
    bool running = false;
    bool sending = false;     // inside sendQueued
    bool blocked = false;     // the socket took no more: the retry timer runs
    bool hasPending = false;  // `pending` holds a block popped but not yet sent
    unsigned char pending[kCapacity];
    int pendingLength = 0;
    QTimer* retry = nullptr;
    DatagramSocket* socket = nullptr;
    quint32 remoteIpv4 = 0;
    quint16 remotePort = 0;
    std::atomic<quint64> sent{0};
    std::atomic<quint64> dropped{0};
    std::atomic<int> captureSide{-1};
};
