#pragma once
// A plain UDP socket on 127.0.0.1 for the Qt-free tests: an ephemeral port
// unless one is given, datagrams sent to a local port, datagrams received with
// a time-out.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

class UdpPeer {
public:
    explicit UdpPeer(uint16_t port = 0) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = Loopback(port);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpPeer() { close(fd_); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    uint16_t Port() const { return port_; }
    int Fd() const { return fd_; }

    // A port that was free a moment ago, for a configuration file.
    static uint16_t FreePort() { return UdpPeer().Port(); }

    bool SendTo(uint16_t port, const void* data, size_t size) const {
        const sockaddr_in a = Loopback(port);
        return sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) == ssize_t(size);
    }
    bool SendTo(uint16_t port, const std::vector<uint8_t>& data) const { return SendTo(port, data.data(), data.size()); }
    bool SendTo(uint16_t port, const std::string& data) const { return SendTo(port, data.data(), data.size()); }

    // One datagram, or false after timeoutMs without one.
    bool Receive(std::vector<uint8_t>& out, int timeoutMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        out.resize(65536);
        const ssize_t n = recv(fd_, out.data(), out.size(), 0);
        if (n < 0) return false;
        out.resize(size_t(n));
        return true;
    }

    // Every datagram already waiting.
    std::vector<std::vector<uint8_t>> Drain(int timeoutMs = 20) const {
        std::vector<std::vector<uint8_t>> all;
        std::vector<uint8_t> d;
        while (Receive(d, timeoutMs)) all.push_back(d);
        return all;
    }

private:
    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    int fd_ = -1;
    uint16_t port_ = 0;
};
