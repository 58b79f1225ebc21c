#pragma once

#include "QueueRef.h"
#include "ThreadHandover.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>

#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcUdpSender)

class FrameQueue;
class QThread;
class QUdpSocket;

// Sender of a UDP handler: on a thread of its own it pops the blocks the
// serial side queued (fromSerial) and sends each as one datagram to the
// peer. It sends through the handler's socket descriptor with a plain system
// call and never touches the socket object, which stays with the handler's
// thread; the handler deletes the socket only after this loop has stopped.
class Udpthread : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCapacity = 256;
    static constexpr int kPollSleepUs = 100;

    Udpthread() = default;

    // Before the thread starts, on the handler's thread.
    void setSocket(QUdpSocket *socket);
    void setThread(QThread *thread);
    bool setRemote(const QString &ip, int port);

    // Any thread.
    void setQueue(FrameQueue *queue);
    void stop();
    // After the thread has been waited for, before deleting the sender.
    void acquireFinished() const { handover.acquire(); }

    quint64 sentCount() const { return sent; }
    quint64 droppedCount() const { return dropped; }

public slots:
    // The send loop, started by the thread's start notification.
    void sendPoll();

private:
    void sendBlock(const uchar *data, int length);

    std::atomic<bool> stopRequested{false};
    QThread *thread = nullptr;
    QueueRef queue;
    qintptr descriptor = -1;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    std::atomic<quint64> sent{0};
    std::atomic<quint64> dropped{0};
    ThreadHandover handover;
};
