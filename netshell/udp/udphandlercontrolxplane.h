#pragma once

#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include "HandlerThread.h"
#include "wire/ControlDatagram.h"

#include <atomic>
#include <deque>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcControl)

class ControlXplaneHelper;
class QThread;
class QUdpSocket;

// Sender of a control channel: on a thread of its own, one unbound UDP
// socket that sends every command as one datagram to a fixed address.
class UdpHandlerControlXplane : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWriteWaitMs = 2;

    UdpHandlerControlXplane();
    ~UdpHandlerControlXplane() override;

    // False (and nothing changed) for a malformed address or port text. On a
    // running channel it replaces the destination for later commands.
    bool open(const QString& ip, const QString& port, ControlXplaneHelper* owner);

    // Waits until the thread has ended after onCloseUdp.
    bool waitClosed(unsigned long ms);

    // Any thread: hands one command to the sender's thread (then emit the
    // owner's sendData() to wake it).
    void enqueue(const uchar* bytes, int size);

    quint64 sentCount() const { return sent; }
    quint64 droppedCount() const { return dropped; }

public slots:
    // Sends every command handed over so far.
    void send();
    void onCloseUdp();

private slots:
    void run();

private:
    QUdpSocket* socket = nullptr;
    std::mutex destinationMutex;  // guards port and address
    quint16 port = 0;
    QHostAddress address;
    struct Pending
    {
        uchar bytes[ControlDatagram::kMaxSize];
        int size;
    };
    std::mutex pendingMutex;
    std::deque<Pending> pending;
    std::atomic<quint64> sent{0};
    std::atomic<quint64> dropped{0};
    HandlerThread workThread;
};
