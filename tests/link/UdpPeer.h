#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A plain UDP socket standing in for a plug-in: bound to an ephemeral (or a
// given) port on a loopback address, read and written without an event loop.
class UdpPeer
{
public:
    explicit UdpPeer(uint16_t port = 0, const char* address = "127.0.0.1");
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    bool isValid() const { return fd >= 0; }
    uint16_t port() const { return boundPort; }
    QString portText() const { return QString::number(boundPort); }

    bool sendTo(uint16_t port, const QByteArray& bytes);

    // One datagram, or a null array when none came in time.
    QByteArray receive(int timeoutMs, uint16_t* fromPort = nullptr);

    void drain();

private:
    int fd = -1;
    uint16_t boundPort = 0;
};

// A port number that was free a moment ago (for texts the console binds).
uint16_t freeUdpPort();
