#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The benchmark's UDP peer (the plug-in's place): a plain socket on an
// ephemeral loopback port.
class UdpPeerPort
{
public:
    UdpPeerPort()
    {
        s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = address(0);
        ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
        bound = ntohs(a.sin_port);
    }
    ~UdpPeerPort() { ::close(s); }
    // A copy would hold the same descriptor and close it a second time.
    UdpPeerPort(const UdpPeerPort &) = delete;
    UdpPeerPort &operator=(const UdpPeerPort &) = delete;

    int fd() const { return s; }
    uint16_t port() const { return bound; }

    void sendTo(uint16_t port, const char *data, int size)
    {
        sockaddr_in to = address(port);
        ::sendto(s, data, size_t(size), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }

    // Does not wait: with nothing queued it gives -1, and a datagram longer than size is cut to
    // size, its rest lost.
    int receive(char *buf, int size) { return int(::recv(s, buf, size_t(size), MSG_DONTWAIT)); }

private:
    static sockaddr_in address(uint16_t port)
    {
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    int s = -1;
    uint16_t bound = 0;
};
