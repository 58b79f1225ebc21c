#include "udphandler.h"

#include "ConnectHelper.h"
#include "dottedaddress.h"
#include "udpthread.h"

#include <QThread>
#include <QUdpSocket>

#include <chrono>

Q_LOGGING_CATEGORY(lcUdp, "tolvo.link.udp")

UdpHandler::UdpHandler()
    : workThread(this, QStringLiteral("UdpHandler"))
{
}

UdpHandler::~UdpHandler()
{
    workThread.join(3000);
    stopSender();
    delete socket;
}

void UdpHandler::open(const QString &ip, const QString &localText, const QString &remoteText,
                      ConnectHelper *c)
{
    if (c) {
        const auto unique = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(this, SIGNAL(openUdpResult(bool)), static_cast<QObject *>(c), SLOT(onOpenUdpResult(bool)), unique);
        // Connected here rather than on the thread, so a close requested
        // before the thread has started is not lost.
        connect(static_cast<QObject *>(c), SIGNAL(closeUdp()), this, SLOT(onCloseUdp()), Qt::UniqueConnection);
    }
    const int s = state;
    if (s == Bound || s == Starting) {
        qCDebug(lcUdp) << "open refused, handler already open";
        emit openUdpResult(false);
        return;
    }
    QHostAddress address;
    if (!DottedAddress::parse(ip, &address)) {
        qCWarning(lcUdp) << "IP is error!!!!" << ip;
        emit openUdpResult(false);
        return;
    }
    quint16 local = 0;
    quint16 remote = 0;
    if (!DottedAddress::parsePort(localText, true, &local) || !DottedAddress::parsePort(remoteText, false, &remote)) {
        qCWarning(lcUdp) << "Port is error!!!!" << localText << remoteText;
        emit openUdpResult(false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        remoteIp = ip;
        localPort = local;
        remotePort = remote;
        remoteAddress = address;
    }
    if (s == Unbound && workThread->isRunning()) {
        // The thread stayed in its event loop after a failed bind: bind again there.
        state = Starting;
        QMetaObject::invokeMethod(this, "run", Qt::QueuedConnection);
        return;
    }
    // A close may still be winding down.
    workThread.wait(3000);
    state = Starting;
    workThread->start();
}

void UdpHandler::run()
{
    QString ip;
    quint16 local;
    quint16 remote;
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        ip = remoteIp;
        local = localPort;
        remote = remotePort;
        peerAddress = remoteAddress;
    }
    socket = new QUdpSocket;
    if (!socket->bind(QHostAddress::AnyIPv4, local, QAbstractSocket::DontShareAddress)) {
        qCDebug(lcUdp) << "cannot bind port" << local << socket->errorString();
        delete socket;
        socket = nullptr;
        state = Unbound;
        emit openUdpResult(false);
        return;
    }
    boundLocalPort = socket->localPort();
    state = Bound;
    qCDebug(lcUdp) << "bound port" << boundLocalPort.load() << "peer" << ip << remote;
    emit openUdpResult(true);
    connect(socket, SIGNAL(readyRead()), this, SLOT(readData()));

    Udpthread *s = new Udpthread;
    QThread *t = new QThread;
    t->setObjectName(QStringLiteral("Udpthread"));
    s->setSocket(socket);
    s->setThread(t);
    s->moveToThread(t);
    s->setRemote(ip, remote);
    connect(t, SIGNAL(started()), s, SLOT(sendPoll()));
    {
        // The sender takes whatever fromSerial queue is linked by now.
        std::lock_guard<std::mutex> lock(linkMutex);
        s->setQueue(fromSerial);
        sender = s;
        senderThread = t;
    }
    t->start();
}

int UdpHandler::receiveDatagram()
{
    if (!socket || !socket->hasPendingDatagrams())
        return -1;
    const qint64 size = socket->pendingDatagramSize();
    if (size <= 0 || size > kReceiveCapacity) {
        socket->readDatagram(nullptr, 0);
        return 0;
    }
    const qint64 n = socket->readDatagram(reinterpret_cast<char *>(receiveBuffer), kReceiveCapacity,
                                          &senderAddress);
    if (n <= 0)
        return 0;
    // Only the configured peer may reach the serial port.
    if (!senderAddress.isEqual(peerAddress, QHostAddress::ConvertV4MappedToIPv4)) {
        if (foreignDropped++ % 1000 == 0)
            qCDebug(lcUdp) << "datagram from" << senderAddress.toString() << "is not from the peer - dropped";
        return 0;
    }
    return static_cast<int>(n);
}

void UdpHandler::readData()
{
    int n;
    while ((n = receiveDatagram()) >= 0) {
        if (n > 0)
            onFrame(true, receiveBuffer, n);
    }
}

qint64 UdpHandler::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void UdpHandler::onFrame(bool valid, uchar *data, int length)
{
    if (valid)
        datagramCount.fetch_add(1, std::memory_order_relaxed);
    const qint64 now = nowMs();
    if (accepted && now - lastAccepted < kAcceptSpacingMs)
        return;
    accepted = true;
    lastAccepted = now;
    toSerial.push(data, length);
}

void UdpHandler::stopSender()
{
    Udpthread *s;
    QThread *t;
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        s = sender;
        t = senderThread;
        sender = nullptr;
        senderThread = nullptr;
    }
    if (t) {
        s->stop();
        t->wait();
        s->acquireFinished();
    }
    if (s) {
        std::lock_guard<std::mutex> lock(linkMutex);
        sentBefore += s->sentCount();
        droppedBefore += s->droppedCount();
    }
    delete s;
    delete t;
}

quint64 UdpHandler::sentDatagrams() const
{
    std::lock_guard<std::mutex> lock(linkMutex);
    return sentBefore + (sender ? sender->sentCount() : 0);
}

quint64 UdpHandler::droppedDatagrams() const
{
    std::lock_guard<std::mutex> lock(linkMutex);
    return droppedBefore + (sender ? sender->droppedCount() : 0);
}

void UdpHandler::onCloseUdp()
{
    state = Closing;
    stopSender();
    toSerial.set(nullptr);
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        fromSerial = nullptr;
    }
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->close();
        delete socket;
        socket = nullptr;
        qCDebug(lcUdp) << "closed port" << boundLocalPort.load();
    }
    state = Idle;
    workThread.finish();
}

void UdpHandler::setQueues(FrameQueue *to, FrameQueue *from)
{
    toSerial.set(to);
    std::lock_guard<std::mutex> lock(linkMutex);
    fromSerial = from;
    if (sender)
        sender->setQueue(from);
}

int UdpHandler::takeDatagramCount()
{
    return datagramCount.exchange(0);
}

bool UdpHandler::isOpen() const
{
    return state == Bound;
}

quint16 UdpHandler::boundPort() const
{
    return boundLocalPort;
}

bool UdpHandler::waitStopped(unsigned long ms)
{
    return workThread.wait(ms);
}

QThread *UdpHandler::workerThread() const
{
    return workThread.get();
}
