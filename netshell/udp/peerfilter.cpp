/*
 * Compares each datagram's sender with the configured peer, takes the caller's verdict on its
 * layout, and counts what it turns away. IPv4 senders are tried as plain integers first; a miss
 * goes on to the QHostAddress overload, the one place that counts it as foreign. Both kinds of
 * refusal end in logDrop.
 */
#include "peerfilter.h"

Q_LOGGING_CATEGORY(lcPeer, "tolvo.link.peer")

void PeerFilter::setPeer(const QHostAddress& address, quint16 port)
{
    peerAddress = address;
    // A peer with no IPv4 form gives 0 here; the flag keeps that 0 from matching a sender.
    peerIpv4 = address.toIPv4Address(&peerIsIpv4);
    peerPort = port;
}

bool PeerFilter::accept(quint32 fromIpv4, quint16 fromPort)
{
    if (peerIsIpv4 && fromPort == peerPort && fromIpv4 == peerIpv4)
        return true;
    return accept(QHostAddress(fromIpv4), fromPort);
}

bool PeerFilter::accept(const QHostAddress& from, quint16 fromPort)
{
    if (fromPort == peerPort && from.isEqual(peerAddress, QHostAddress::ConvertV4MappedToIPv4))
        return true;
    foreign.fetch_add(1, std::memory_order_relaxed);
    logDrop("not from the peer", from.toString() + QLatin1Char(':') + QString::number(fromPort));
    return false;
}

bool PeerFilter::admit(bool wellFormed, int length)
{
    if (wellFormed)
        return true;
    malformed.fetch_add(1, std::memory_order_relaxed);
    logDrop("malformed", QString::number(length) + QLatin1String(" bytes"));
    return false;
}

void PeerFilter::logDrop(const char* why, const QString& detail)
{
    ++droppedSinceLog;
    // Drops at 0, 200, 900 and 1100 ms log twice: at 0 with count 1, at 1100 with count 3.
    if (sinceLog.isValid() && sinceLog.elapsed() < kLogIntervalMs)
        return;
    sinceLog.start();
    qCDebug(lcPeer).nospace().noquote()
        << "dropped " << droppedSinceLog << " datagram(s), the last " << why << " (" << detail << "); peer "
        << peerAddress.toString() << ':' << peerPort << ", foreign " << foreignCount() << ", malformed "
        << malformedCount();
    droppedSinceLog = 0;
}
