#pragma once
// A plain UDP socket on 127.0.0.1 for the Qt-free tests: an ephemeral port
// unless one is given, datagrams sent to a local port, datagrams received with
// a time-out. Builds for Windows too (the Windows tests start Winsock first).

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

class UdpPeer
{
public:
    explicit UdpPeer(uint16_t port = 0)
    {
        fd_ = int(socket(AF_INET, SOCK_DGRAM, 0));
        sockaddr_in a = Loopback(port);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        Length len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpPeer() { CloseSocket(fd_); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    uint16_t Port() const { return port_; }
    int Fd() const { return fd_; }
    // False when the port was taken.
    bool Bound() const { return bound_; }

    // A port that was free a moment ago, for a configuration file.
    static uint16_t FreePort() { return UdpPeer().Port(); }

    bool SendTo(uint16_t port, const void* data, size_t size) const
    {
        const sockaddr_in a = Loopback(port);
        return sendto(fd_, static_cast<const char*>(data), int(size), 0,
                      reinterpret_cast<const sockaddr*>(&a), sizeof a) == int(size);
    }
    bool SendTo(uint16_t port, const std::vector<uint8_t>& data) const
    {
        return SendTo(port, data.data(), data.size());
    }
    bool SendTo(uint16_t port, const std::string& data) const
    {
        return SendTo(port, data.data(), data.size());
    }

    // One datagram, or false after timeoutMs without one; fromPort gets its source port.
    bool Receive(std::vector<uint8_t>& out, int timeoutMs, uint16_t* fromPort = nullptr) const
    {
        if (!Readable(timeoutMs))
            return false;
        out.resize(65536);
        sockaddr_in from{};
        Length len = sizeof from;
        const int n = int(recvfrom(fd_, reinterpret_cast<char*>(out.data()), int(out.size()), 0,
                                   reinterpret_cast<sockaddr*>(&from), &len));
        if (n < 0)
            return false;
        out.resize(size_t(n));
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return true;
    }

    // Every datagram already waiting, each waited for at most timeoutMs; fromPort gets the last one's source port.
    std::vector<std::vector<uint8_t>> Drain(int timeoutMs = 20, uint16_t* fromPort = nullptr) const
    {
        std::vector<std::vector<uint8_t>> all;
        std::vector<uint8_t> d;
        while (Receive(d, timeoutMs, fromPort))
            all.push_back(d);
        return all;
    }

private:
#ifdef _WIN32
    typedef int Length;
    static void CloseSocket(int fd)
    {
        closesocket(SOCKET(fd));
    }
    bool Readable(int timeoutMs) const
    {
        WSAPOLLFD p{SOCKET(fd_), POLLIN, 0};
        return WSAPoll(&p, 1, timeoutMs) > 0;
    }
#else
    typedef socklen_t Length;
    static void CloseSocket(int fd)
    {
        close(fd);
    }
    bool Readable(int timeoutMs) const
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, timeoutMs) > 0;
    }
#endif

    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    int fd_ = -1;
    bool bound_ = false;
    uint16_t port_ = 0;
};
