/*
 * Empties the serial side's queue into the handler's socket, one block per datagram. The queue's
 * waker, start and the retry timer all lead to sendQueued, which moves each block through the
 * one-block buffer pending to sendBlock. A block the socket cannot take yet stays in that buffer
 * until the timer tries again, so order is kept.
 */
#include "udpthread.h"

#include "Capture.h"
#include "datagramsocket.h"
#include "FrameQueue.h"
#include "dottedaddress.h"

#include <QTimer>

#include <cstring>

Q_LOGGING_CATEGORY(lcUdpSender, "tolvo.link.udp.sender")

Udpthread::Udpthread() = default;

Udpthread::~Udpthread()
{
    stop();
    // Takes the waker out of the queue: it captures this, and the queue may outlive the sender.
    setQueue(nullptr);
    delete retry;
}

void Udpthread::setSocket(DatagramSocket* s)
{
    socket = s;
}

bool Udpthread::setRemote(const QString& ip, int port)
{
    QHostAddress address;
    if (!DottedAddress::parse(ip, &address) || port <= 0 || port > 65535) {
        qCWarning(lcUdpSender) << "IP is error!!!!" << ip << port;
        // A remotePort of 0 marks the peer as unset, and sendBlock then drops what it is given.
        remoteIpv4 = 0;
        remotePort = 0;
        return false;
    }
    remoteIpv4 = address.toIPv4Address();
    remotePort = static_cast<quint16>(port);
    return true;
}

void Udpthread::setQueue(std::shared_ptr<FrameQueue> q)
{
    if (q == queue)
        return;
    if (queue)
        queue->setWaker(nullptr);
    queue = std::move(q);
    if (queue) {
        queue->setWaker([this] { sendQueued(); });
        // Blocks queued before the waker was set woke nobody, so they are sent from here.
        if (running)
            sendQueued();
    }
}

void Udpthread::start()
{
    running = true;
    sendQueued();
}

void Udpthread::stop()
{
    running = false;
    blocked = false;
    hasPending = false;
    if (retry)
        retry->stop();
}

void Udpthread::retryLater()
{
    if (!retry) {
        retry = new QTimer;
        retry->setSingleShot(true);
        retry->setTimerType(Qt::PreciseTimer);
        QObject::connect(retry, &QTimer::timeout, [this] {
            blocked = false;
            sendQueued();
        });
    }
    // While this is set, a push does not send, so a newer block cannot overtake the pending one.
    blocked = true;
    if (!retry->isActive())
        retry->start(kRetryMs);
}

// Called by the queue's push (its waker) or when sending starts: sends
// every block waiting, oldest first, until one cannot go now.
void Udpthread::sendQueued()
{
    // sending stops a nested call, made when a push happens during a send; the outer loop pops
    // that block itself.
    if (!running || sending || blocked || !queue)
        return;
    sending = true;
    for (;;) {
        // After a retry the buffer is still full, so that block goes out before another is popped.
        if (!hasPending) {
            Block block;
            if (queue->pop(&block) != 0)
                break;
            std::memcpy(pending, block.data, static_cast<size_t>(block.length));
            pendingLength = block.length;
            hasPending = true;
        }
        if (!sendBlock(pending, pendingLength)) {
            retryLater();
            break;
        }
        hasPending = false;
    }
    sending = false;
}

bool Udpthread::sendBlock(const unsigned char* data, int length)
{
    if (!socket || remotePort == 0) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        // True although nothing left: false would start the retry timer for a block that has no
        // destination.
        return true;
    }
    // One system call, straight to the peer.
    const DatagramSocket::Sent result = socket->send(data, length, remoteIpv4, remotePort);
    if (result == DatagramSocket::Gone) {
        Capture::record(captureSide.load(std::memory_order_relaxed), Capture::Out, data, length);
        sent.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (result == DatagramSocket::TryLater)
        return false;
    const QString reason = socket->errorString();
    // Refused: this block is dropped, the next one goes on.
    const quint64 d = dropped.fetch_add(1, std::memory_order_relaxed);
    // d is the total before this drop, so a refusal is logged when it is drop 1, 1001, 2001 and so
    // on.
    if (d % 1000 == 0)
        qCWarning(lcUdpSender) << "send refused:" << reason << "- block dropped, total" << d + 1;
    return true;
}
