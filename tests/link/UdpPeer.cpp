/*
 * Blocking IPv4 datagram traffic over one descriptor, which the constructor opens and binds and
 * the destructor closes. A failed bind leaves the descriptor at -1, the state isValid() tests for.
 * Receiving waits in poll first, so the timeout bounds it, and drain() reuses that path with no
 * wait.
 */
#include "UdpPeer.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(uint16_t port, const char* address = "127.0.0.1")
{
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    return a;
}

}  // namespace

UdpPeer::UdpPeer(uint16_t port, const char* address)
{
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(port, address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        return;
    }
    // With port 0 the system picks the number during bind, so it has to be read back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    boundPort = ntohs(a.sin_port);
}

UdpPeer::~UdpPeer()
{
    if (fd >= 0)
        ::close(fd);
}

bool UdpPeer::sendTo(uint16_t port, const QByteArray& bytes)
{
    sockaddr_in to = loopback(port);
    return ::sendto(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                    reinterpret_cast<sockaddr*>(&to), sizeof to) == bytes.size();
}

QByteArray UdpPeer::receive(int timeoutMs, uint16_t* fromPort)
{
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0)
        return QByteArray();
    char buf[2048];
    sockaddr_in from;
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return QByteArray();
    if (fromPort)
        *fromPort = ntohs(from.sin_port);
    return QByteArray(buf, static_cast<int>(n));
}

void UdpPeer::drain()
{
    // A datagram of zero bytes gives an empty but non-null array, so it does not end the loop
    // early.
    while (!receive(0).isNull()) {
    }
}

uint16_t freeUdpPort()
{
    // The probe's destructor closes its socket on return, which frees the port for the caller.
    UdpPeer probe;
    return probe.port();
}
