#include "udpthread.h"

#include "dottedaddress.h"

#include <QThread>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUdpSender, "tolvo.link.udp.sender")

void Udpthread::setSocket(QUdpSocket *s)
{
    descriptor = s ? s->socketDescriptor() : -1;
}

void Udpthread::setThread(QThread *t)
{
    thread = t;
}

bool Udpthread::setRemote(const QString &ip, int port)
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

void Udpthread::setQueue(FrameQueue *q)
{
    queue.set(q);
}

void Udpthread::stop()
{
    stopRequested = true;
    if (thread)
        thread->quit();
}

void Udpthread::sendPoll()
{
    std::unique_ptr<Block> block(new Block{});
    while (!stopRequested.load(std::memory_order_relaxed)) {
        if (queue.pop(block.get()) == 0)
            sendBlock(block->data, block->length);
        ::usleep(kPollSleepUs);
    }
    block.reset();
    handover.release();
}

void Udpthread::sendBlock(const uchar *data, int length)
{
    if (descriptor < 0 || remotePort == 0) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(remotePort);
    to.sin_addr.s_addr = htonl(remoteAddress.toIPv4Address());
    ssize_t n;
    do {
        n = ::sendto(static_cast<int>(descriptor), data, static_cast<size_t>(length), 0,
                     reinterpret_cast<const sockaddr *>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    if (n == length) {
        sent.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Refused: this block is dropped, the loop goes on with the next one.
    const quint64 d = dropped.fetch_add(1, std::memory_order_relaxed);
    if (d % 1000 == 0)
        qCWarning(lcUdpSender) << "send refused:" << std::strerror(errno) << "- block dropped, total" << d + 1;
}
