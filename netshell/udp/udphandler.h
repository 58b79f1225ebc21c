#pragma once

#include "HandlerThread.h"
#include "Parselistener.h"
#include "QueueRef.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcUdp)

class ConnectHelper;
class FrameQueue;
class QThread;
class QUdpSocket;
class Udpthread;

// UDP half of a relay. Lives on a thread of its own (moved there at
// construction), owns a socket bound to the local port, passes at most one
// datagram per 10 ms from the peer to the serial side (toSerial), and runs a
// Udpthread that sends the serial side's frames (fromSerial) to the peer.
class UdpHandler : public QObject, public Parselistener
{
    Q_OBJECT

public:
    static constexpr int kReceiveCapacity = 256;
    static constexpr qint64 kAcceptSpacingMs = 10;

    UdpHandler();
    ~UdpHandler() override;

    // User-interface thread. Reports false (openUdpResult) when already
    // bound or binding, or when an address or port text is malformed;
    // otherwise starts the thread, which binds and reports the result. A
    // handler closed by closeUdp may be opened again.
    void open(const QString &remoteIp, const QString &localPort, const QString &remotePort,
              ConnectHelper *connector);

    // Any thread; returns once no push or pop on the previous queues is in
    // progress on this handler's or its sender's thread.
    void setQueues(FrameQueue *toSerial, FrameQueue *fromSerial);

    // Datagrams received since the previous call (one atomic exchange).
    int takeDatagramCount();

    bool isOpen() const;
    // The port actually bound (useful with a local port text of "0").
    quint16 boundPort() const;
    QThread *workerThread() const;

    // Waits until the thread has ended and takes over what it used; call it
    // before deleting the handler (a subclass's destructor runs first).
    bool waitStopped(unsigned long ms);

    // Datagrams the sender sent, and blocks it dropped because the system
    // refused the send, over the handler's life.
    quint64 sentDatagrams() const;
    quint64 droppedDatagrams() const;

    // The relay's datagram handler, on the handler's thread.
    void onFrame(bool valid, uchar *data, int length) override;

signals:
    void openUdpResult(bool result);

public slots:
    virtual void readData();
    void onCloseUdp();

protected slots:
    // Thread body: binds the socket and starts the sender.
    virtual void run();

protected:
    // For subclasses, on the handler's thread. Reads the next pending
    // datagram into receiveBuffer: its length, 0 when it was dropped (empty,
    // above 256 bytes, or not from the peer's address), -1 when none is left.
    int receiveDatagram();
    int pushToSerial(const void *data, int length) { return toSerial.push(data, length); }
    bool isLinked() const { return toSerial.isSet(); }
    // Counts one datagram for the link rate, for handlers that replace onFrame.
    void countDatagram() { datagramCount.fetch_add(1, std::memory_order_relaxed); }
    QUdpSocket *udpSocket() const { return socket; }
    // Milliseconds on a clock that never goes back.
    virtual qint64 nowMs() const;

    uchar receiveBuffer[kReceiveCapacity] = {};

private:
    enum State { Idle, Starting, Bound, Unbound, Closing };

    void stopSender();

    std::atomic<int> state{Idle};
    quint16 remotePort = 0;
    quint16 localPort = 0;
    std::atomic<quint16> boundLocalPort{0};
    QUdpSocket *socket = nullptr;

    mutable std::mutex linkMutex;  // guards the sender, its thread, fromSerial, the totals and the endpoint
    Udpthread *sender = nullptr;
    QThread *senderThread = nullptr;
    FrameQueue *fromSerial = nullptr;
    quint64 sentBefore = 0;
    quint64 droppedBefore = 0;

    QueueRef toSerial;
    std::atomic<int> datagramCount{0};
    QHostAddress senderAddress;
    QHostAddress remoteAddress;
    QHostAddress peerAddress;  // handler thread's copy of remoteAddress
    QString remoteIp;
    qint64 lastAccepted = 0;
    bool accepted = false;
    quint64 foreignDropped = 0;
    HandlerThread workThread;
};
