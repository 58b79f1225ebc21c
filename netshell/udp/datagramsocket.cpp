/*
 * Wraps one UDP socket, built in one of two ways. On Unix, bind() opens a non-blocking descriptor
 * and puts an FdWatch on it that calls onReadable; elsewhere a QUdpSocket's readyRead does. The
 * callback carries no data, so datagrams are fetched with receive(). bind() has to succeed before
 * receive() or send() is called; after a failed bind() or a Refused send the reason is in error.
 */
#include "datagramsocket.h"

#include "FdWatch.h"

#include <QHostAddress>
#include <QUdpSocket>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

DatagramSocket::DatagramSocket(std::function<void()> f)
    : onReadable(std::move(f))
{
}

DatagramSocket::~DatagramSocket()
{
    // The watch goes first, while its descriptor is still open and the number can't yet belong to
    // another file.
    delete watch;
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
    delete socket;
}

qintptr DatagramSocket::descriptor() const
{
#ifdef Q_OS_UNIX
    return fd;
#else
    return socket ? socket->socketDescriptor() : -1;
#endif
}

#ifdef Q_OS_UNIX

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

bool DatagramSocket::bind(uint16_t port)
{
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = systemError();
        return false;
    }
    // As the toolkit's UDP sockets are: a broadcast address may be the peer.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof local;
    // getsockname() writes the real address back into local: after port 0, sin_port holds the one
    // the system chose.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        // Read before close(), which may change errno.
        error = systemError();
        ::close(fd);
        fd = -1;
        return false;
    }
    boundPort = ntohs(local.sin_port);
    watch = new FdWatch(fd, [this] { onReadable(); });
    return true;
}

int64_t DatagramSocket::receive(unsigned char* buffer, int64_t capacity, uint32_t* fromIpv4,
                                uint16_t* fromPort)
{
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t n;
    do {
        // MSG_TRUNC makes the result the datagram's full size: with capacity 1000, a 1200-byte
        // datagram returns 1200 though buffer holds 1000 bytes, so a cut shows as a result above
        // capacity.
        n = ::recvfrom(fd, buffer, size_t(capacity), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &size);
    } while (n < 0 && errno == EINTR);
    // Covers an empty queue (EAGAIN) as well as a real failure; the sender outputs stay untouched.
    if (n < 0)
        return -1;
    *fromIpv4 = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    *fromPort = from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
    return n;
}

DatagramSocket::Sent DatagramSocket::send(const unsigned char* data, int length, uint32_t toIpv4,
                                          uint16_t toPort)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    to.sin_addr.s_addr = htonl(toIpv4);
    const ssize_t n =
        ::sendto(fd, data, size_t(length), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == length)
        return Gone;
    // A full queue or an interrupted call passes by itself, so error is left as it was.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR))
        return TryLater;
    error = n < 0 ? systemError() : QStringLiteral("datagram cut short");
    return Refused;
}

#else

bool DatagramSocket::bind(uint16_t port)
{
    socket = new QUdpSocket;
    if (!socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress)) {
        error = socket->errorString();
        delete socket;
        socket = nullptr;
        return false;
    }
    boundPort = socket->localPort();
    // With no context object the lambda stays connected until socket is deleted, which the
    // destructor does.
    QObject::connect(socket, &QUdpSocket::readyRead, [this] { onReadable(); });
    return true;
}

int64_t DatagramSocket::receive(unsigned char* buffer, int64_t capacity, uint32_t* fromIpv4,
                                uint16_t* fromPort)
{
    QHostAddress from;
    quint16 port = 0;
    const qint64 n = socket->readDatagram(reinterpret_cast<char*>(buffer), capacity, &from, &port);
    if (n < 0)
        return -1;
    *fromIpv4 = from.toIPv4Address();
    *fromPort = port;
    return n;
}

DatagramSocket::Sent DatagramSocket::send(const unsigned char* data, int length, uint32_t toIpv4,
                                          uint16_t toPort)
{
    const qint64 n =
        socket->writeDatagram(reinterpret_cast<const char*>(data), length, QHostAddress(toIpv4), toPort);
    if (n == length)
        return Gone;
    // Only the socket's own temporary error asks for another try; error isn't set then.
    if (socket->error() == QAbstractSocket::TemporaryError)
        return TryLater;
    error = socket->errorString();
    return Refused;
}

#endif
