#include "udpthread.h"

#include "Capture.h"
#include "FrameQueue.h"
#include "dottedaddress.h"

#include <QThread>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcUdpSender, "tolvo.link.udp.sender")

Udpthread::Udpthread() = default;

Udpthread::~Udpthread()
{
    stop();
    setQueue(nullptr);
}

void Udpthread::setSocket(QUdpSocket* s, std::mutex* lock)
{
    socket = s;
    socketLock = lock;
}

bool Udpthread::setRemote(const QString& ip, int port)
{
    QHostAddress address;
    if (!DottedAddress::parse(ip, &address) || port <= 0 || port > 65535) {
        qCWarning(lcUdpSender) << "IP is error!!!!" << ip << port;
        remoteAddress.clear();
        remotePort = 0;
        return false;
    }
    remoteAddress = address;
    remotePort = static_cast<quint16>(port);
    return true;
}

void Udpthread::setTimedWork(std::function<void()> work)
{
    timedWork = std::move(work);
}

void Udpthread::setQueue(std::shared_ptr<FrameQueue> q)
{
    std::shared_ptr<FrameQueue> previous;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (q == queue)
            return;
        previous = std::move(queue);
        queue = q;
    }
    // Outside our lock: a push holds the queue's lock while it wakes us.
    if (previous)
        previous->setWaker(nullptr);
    if (q) {
        q->setWaker([this] { wake(); });
        if (!q->isEmpty())
            wake();
    }
}

void Udpthread::start()
{
    if (thread)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = false;
        blocksWaiting = true;  // whatever was queued before the start
    }
    thread.reset(QThread::create([this] { loop(); }));
    thread->setObjectName(QStringLiteral("Udpthread"));
    thread->start();
}

void Udpthread::stop()
{
    if (!thread)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        timed = false;
    }
    woken.notify_one();
    thread->wait();
    thread.reset();
}

void Udpthread::wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (blocksWaiting)
            return;
        blocksWaiting = true;
    }
    woken.notify_one();
}

void Udpthread::wakeAt(Clock::time_point at)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (timed && timedAt <= at)
            return;
        timed = true;
        timedAt = at;
    }
    woken.notify_one();
}

void Udpthread::loop()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        if (blocksWaiting) {
            blocksWaiting = false;
            lock.unlock();
            sendQueued();
            lock.lock();
        } else if (timed && Clock::now() >= timedAt) {
            timed = false;
            lock.unlock();
            if (timedWork)
                timedWork();
            lock.lock();
        } else if (timed) {
            woken.wait_until(lock, timedAt);
        } else {
            woken.wait(lock);
        }
    }
}

void Udpthread::sendQueued()
{
    std::shared_ptr<FrameQueue> q;
    {
        std::lock_guard<std::mutex> lock(mutex);
        q = queue;
    }
    if (!q)
        return;
    Block block;
    while (q->pop(&block) == 0)
        sendBlock(block.data, block.length);
}

void Udpthread::sendBlock(const unsigned char* data, int length)
{
    qint64 n = -1;
    QString reason;
    if (socket && remotePort != 0) {
        std::lock_guard<std::mutex> lock(*socketLock);
        n = socket->writeDatagram(reinterpret_cast<const char*>(data), length, remoteAddress, remotePort);
        if (n != length)
            reason = socket->errorString();
    }
    if (n == length) {
        Capture::record(captureSide.load(std::memory_order_relaxed), Capture::Out, data, length);
        sent.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Refused: this block is dropped, the next one goes on.
    const quint64 d = dropped.fetch_add(1, std::memory_order_relaxed);
    if (d % 1000 == 0)
        qCWarning(lcUdpSender) << "send refused:" << reason << "- block dropped, total" << d + 1;
}
