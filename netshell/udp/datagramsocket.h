#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class FdWatch;
class QUdpSocket;

// A UDP handler's socket: bound to a local port on every IPv4 address, not
// shared; a datagram is received and sent with one call each. On Unix a
// plain descriptor, watched by the link's loop (FdWatch); elsewhere the
// toolkit's QUdpSocket. Used on the thread that made it.
class DatagramSocket
{
public:
    enum Sent { Gone, TryLater, Refused };

    explicit DatagramSocket(std::function<void()> onReadable);
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // Port 0: any free port (localPort() tells which).
    bool bind(uint16_t port);
    uint16_t localPort() const { return boundPort; }
    // The system's handle of the bound socket; -1 before.
    qintptr descriptor() const;
    QString errorString() const { return error; }

    // The next datagram into buffer (what does not fit capacity is cut off):
    // its size, its sender's IPv4 address and port; -1 when none waits.
    int64_t receive(unsigned char* buffer, int64_t capacity, uint32_t* fromIpv4, uint16_t* fromPort);
    // Refused: why in errorString().
    Sent send(const unsigned char* data, int length, uint32_t toIpv4, uint16_t toPort);

private:
    std::function<void()> onReadable;
    uint16_t boundPort = 0;
    QString error;
    int fd = -1;
    FdWatch* watch = nullptr;
    QUdpSocket* socket = nullptr;
};
