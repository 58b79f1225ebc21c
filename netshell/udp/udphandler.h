#pragma once

#include "LinkThread.h"
#include "Parselistener.h"
#include "peerfilter.h"
#include "spacinggate.h"
#include "udpthread.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcUdp)

class FrameQueue;
class QThread;
class DueTimer;
class DatagramSocket;

// UDP half of a relay. Lives on its link's thread (LinkThread, shared with
// the serial half; a handler used alone makes a thread of its own) and owns
// a socket bound to the local port. Datagrams from the peer pass to the
// serial side (toSerial) in the pass that reads them, at most one per 10 ms:
// one that comes sooner is held (a newer one replaces it, counted) and
// passes when it is due, by a timer. Its Udpthread sends the serial side's
// frames (fromSerial) to the peer in the pass that queues them.
//
// Where datagrams are received and sent: receiveDatagram (every datagram
// read, before any check of its content) and Udpthread::sendBlock.
class UdpHandler : public QObject, public Parselistener
{
    Q_OBJECT

public:
    static constexpr int kReceiveCapacity = 256;
    // A datagram is read in one call into a buffer of the largest size, so
    // its size comes back with it; above kReceiveCapacity it is dropped.
    static constexpr int kReadCapacity = 65536;
    static constexpr qint64 kAcceptSpacingUs = 10000;

    UdpHandler();
    ~UdpHandler() override;

    // User-interface thread. Reports false (openUdpResult) when already
    // bound or binding, or when an address or port text is malformed;
    // otherwise starts the thread, which binds and reports the result. A
    // handler closed by closeUdp may be opened again. The connector (the
    // link's ConnectHelper, or none) is any object with the slot
    // onOpenUdpResult(bool) and the signal closeUdp(): the results go to the
    // one, the other closes this handler.
    void open(const QString& remoteIp, const QString& localPort, const QString& remotePort,
              QObject* connector);

    // Any thread (done on the handler's thread, in the order asked). The
    // handler holds the queues until it is given others (or none) or is
    // closed.
    void setQueues(std::shared_ptr<FrameQueue> toSerial, std::shared_ptr<FrameQueue> fromSerial);

    // Datagrams passed towards the serial side since the previous call.
    int takeDatagramCount();

    bool isOpen() const;
    // The port actually bound (useful with a local port text of "0").
    quint16 boundPort() const;
    QThread* workerThread() const;

    // Owner's thread, before the first open: the link's thread to live on.
    // Without one, open makes a thread of the handler's own.
    void attach(LinkThread* thread);

    // The link side the handler and its sender record as (Capture); -1:
    // none. Set before open.
    void setCaptureSide(int side);
    int recordedSide() const { return captureSide.load(std::memory_order_relaxed); }

    // Datagrams the sender sent, and blocks it dropped because the system
    // refused the send, over the handler's life.
    quint64 sentDatagrams() const { return sender.sentCount(); }
    quint64 droppedDatagrams() const { return sender.droppedCount(); }
    // Held datagrams that a newer one replaced before they were due.
    quint64 supersededDatagrams() const { return superseded; }
    // Datagrams turned away over the handler's life: not from the peer's
    // address and port, or from the peer but malformed for the link.
    quint64 foreignDatagrams() const { return peerFilter.foreignCount(); }
    quint64 malformedDatagrams() const { return peerFilter.malformedCount(); }

    // The relay's datagram handler, on the handler's thread.
    void onFrame(bool valid, uchar* data, int length) override;

signals:
    void openUdpResult(bool result);

public slots:
    virtual void readData();
    void onCloseUdp();
    // The connector's closeUdp, on the emitter's thread: the handler counts
    // as closing at once (so it may be opened again right away) and closes
    // on its own thread, after whatever was asked of it before.
    void requestClose();

protected slots:
    // Thread body: binds the socket and starts the sender.
    virtual void run();

protected:
    // For subclasses, on the handler's thread. Reads the next pending
    // datagram into receiveBuffer: its length, 0 when it was dropped (empty,
    // above 256 bytes, or not from the peer's address and port), -1 when
    // none is left.
    int receiveDatagram();
    // Pushes one block towards the serial port, without the 10 ms spacing;
    // -1 when the pair is not linked.
    int pushToSerial(const void* data, int length);
    bool isLinked() const;
    // For handlers that replace onFrame: false (and the datagram counted as
    // malformed) unless wellFormed.
    bool admit(bool wellFormed, int length) { return peerFilter.admit(wellFormed, length); }
    // Counts one datagram for the link rate, for handlers that replace onFrame.
    void countDatagram() { datagramCount.fetch_add(1, std::memory_order_relaxed); }
    // On the handler's thread, at the end of every close.
    virtual void closed() {}
    // For the destructors: closes the handler on its thread (a thread of its
    // own then ends). A subclass's destructor calls it first.
    void shutDown();

    uchar receiveBuffer[kReadCapacity];

private:
    enum State { Idle, Starting, Bound, Unbound, Closing };

    void releaseHeld();
    void armHoldTimer();
    void passToSerial(const void* data, int length);

    std::atomic<int> state{Idle};
    std::atomic<quint16> boundLocalPort{0};
    std::atomic<int> datagramCount{0};
    DatagramSocket* socket = nullptr;
    Udpthread sender;

    // Written by open, read by run.
    std::mutex endpointMutex;
    QString remoteIp;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    quint16 localPort = 0;

    // The handler's thread passes datagrams, the sender's releases the held one.
    mutable std::mutex toSerialMutex;
    std::shared_ptr<FrameQueue> toSerial;
    SpacingGate gate{kAcceptSpacingUs};
    std::atomic<quint64> superseded{0};

    // The handler thread's own.
    PeerFilter peerFilter;
    DueTimer* holdTimer = nullptr;

    std::atomic<int> captureSide{-1};
    LinkThread* linkThread = nullptr;
    std::unique_ptr<LinkThread> ownThread;
};
