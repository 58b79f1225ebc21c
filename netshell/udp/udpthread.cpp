#include "udpthread.h"

#include "Capture.h"
#include "FrameQueue.h"
#include "dottedaddress.h"

#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#endif

Q_LOGGING_CATEGORY(lcUdpSender, "tolvo.link.udp.sender")

Udpthread::Udpthread() = default;

Udpthread::~Udpthread()
{
    stop();
    setQueue(nullptr);
    delete retry;
}

void Udpthread::setSocket(QUdpSocket* s)
{
    socket = s;
}

bool Udpthread::setRemote(const QString& ip, int port)
{
    QHostAddress address;
    if (!DottedAddress::parse(ip, &address) || port <= 0 || port > 65535) {
        qCWarning(lcUdpSender) << "IP is error!!!!" << ip << port;
        remoteAddress.clear();
        remotePort = 0;
        return false;
    }
    remoteAddress = address;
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
    blocked = true;
    if (!retry->isActive())
        retry->start(kRetryMs);
}

// Called by the queue's push (its waker) or when sending starts: sends
// every block waiting, oldest first, until one cannot go now.
void Udpthread::sendQueued()
{
    if (!running || sending || blocked || !queue)
        return;
    sending = true;
    for (;;) {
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
        return true;
    }
#ifdef Q_OS_UNIX
    // One system call, straight to the peer.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(remotePort);
    to.sin_addr.s_addr = htonl(remoteAddress.toIPv4Address());
    const ssize_t n = ::sendto(int(socket->socketDescriptor()), data, size_t(length), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == length) {
        Capture::record(captureSide.load(std::memory_order_relaxed), Capture::Out, data, length);
        sent.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR))
        return false;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
#else
    const qint64 n =
        socket->writeDatagram(reinterpret_cast<const char*>(data), length, remoteAddress, remotePort);
    if (n == length) {
        Capture::record(captureSide.load(std::memory_order_relaxed), Capture::Out, data, length);
        sent.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (socket->error() == QAbstractSocket::TemporaryError)
        return false;
    const QString reason = socket->errorString();
#endif
    // Refused: this block is dropped, the next one goes on.
    const quint64 d = dropped.fetch_add(1, std::memory_order_relaxed);
    if (d % 1000 == 0)
        qCWarning(lcUdpSender) << "send refused:" << reason << "- block dropped, total" << d + 1;
    return true;
}
