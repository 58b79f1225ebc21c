#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>

#include <atomic>
#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcPeer)

// Which datagrams a UDP side lets through: only those from its configured
// peer, address and port, and of those only the well-formed ones. Whatever
// it turns away is counted; a debug line says so at most once a second.
// Used on the handler's thread; the counts may be read on any thread.
class PeerFilter
{
public:
    static constexpr qint64 kLogIntervalMs = 1000;

    // The peer of the next datagrams; the counts carry on.
    void setPeer(const QHostAddress& address, quint16 port);

    // True when the datagram came from the peer; else counts it as foreign.
    bool accept(const QHostAddress& from, quint16 fromPort);
    bool accept(quint32 fromIpv4, quint16 fromPort);
    // True when the peer's datagram passed its layout's check; else counts
    // it as malformed.
    bool admit(bool wellFormed, int length);

    // Over the filter's life.
    uint64_t foreignCount() const { return foreign.load(std::memory_order_relaxed); }
    uint64_t malformedCount() const { return malformed.load(std::memory_order_relaxed); }

private:
    void logDrop(const char* why, const QString& detail);

    QHostAddress peerAddress;
    quint32 peerIpv4 = 0;
    bool peerIsIpv4 = false;
    quint16 peerPort = 0;
    std::atomic<uint64_t> foreign{0};
    std::atomic<uint64_t> malformed{0};
    QElapsedTimer sinceLog;
    uint64_t droppedSinceLog = 0;
};
