#include "udphandler.h"

#include "Capture.h"
#include "FrameQueue.h"
#include "wire/DatagramChecks.h"
#include "dottedaddress.h"

#include <QThread>
#include <QUdpSocket>

#include <chrono>

Q_LOGGING_CATEGORY(lcUdp, "tolvo.link.udp")

namespace {

int64_t microsecondsOf(Udpthread::Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

}  // namespace

UdpHandler::UdpHandler()
    : workThread(this, QStringLiteral("UdpHandler"))
{
    sender.setTimedWork([this] { releaseHeld(); });
}

UdpHandler::~UdpHandler()
{
    workThread.join(3000);
    sender.stop();
    sender.setQueue(nullptr);
    setQueues(nullptr, nullptr);
    delete socket;
}

void UdpHandler::open(const QString& ip, const QString& localText, const QString& remoteText, QObject* c)
{
    if (c) {
        const auto unique = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(this, SIGNAL(openUdpResult(bool)), c, SLOT(onOpenUdpResult(bool)), unique);
        // Connected here rather than on the thread, so a close requested
        // before the thread has started is not lost.
        connect(c, SIGNAL(closeUdp()), this, SLOT(onCloseUdp()), Qt::UniqueConnection);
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
    if (!DottedAddress::parsePort(localText, true, &local) ||
        !DottedAddress::parsePort(remoteText, false, &remote)) {
        qCWarning(lcUdp) << "Port is error!!!!" << localText << remoteText;
        emit openUdpResult(false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(endpointMutex);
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
    workThread.start();
}

void UdpHandler::run()
{
    QString ip;
    quint16 local;
    quint16 remote;
    quint32 remoteIpv4;
    {
        std::lock_guard<std::mutex> lock(endpointMutex);
        ip = remoteIp;
        remoteIpv4 = remoteAddress.toIPv4Address();
        local = localPort;
        remote = remotePort;
        peerFilter.setPeer(remoteAddress, remote);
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
    Capture::setUdpEndpoint(recordedSide(), boundLocalPort, remoteIpv4, remote);
    emit openUdpResult(true);
    connect(socket, SIGNAL(readyRead()), this, SLOT(readData()));

    sender.setSocket(socket, &socketLock);
    sender.setRemote(ip, remote);
    sender.start();
}

int UdpHandler::receiveDatagram()
{
    if (!socket)
        return -1;
    QHostAddress from;
    quint16 fromPort = 0;
    qint64 n;
    {
        std::lock_guard<std::mutex> lock(socketLock);
        if (!socket->hasPendingDatagrams())
            return -1;
        const qint64 size = socket->pendingDatagramSize();
        if (size <= 0 || size > kReceiveCapacity) {
            socket->readDatagram(nullptr, 0);
            return 0;
        }
        n = socket->readDatagram(reinterpret_cast<char*>(receiveBuffer), kReceiveCapacity, &from, &fromPort);
    }
    if (n <= 0)
        return 0;
    // Only the configured peer may reach the serial port.
    if (!peerFilter.accept(from, fromPort))
        return 0;
    return static_cast<int>(n);
}

void UdpHandler::readData()
{
    int n;
    while ((n = receiveDatagram()) >= 0) {
        if (n > 0) {
            Capture::record(recordedSide(), Capture::In, receiveBuffer, n);
            onFrame(true, receiveBuffer, n);
        }
    }
}

void UdpHandler::onFrame(bool valid, uchar* data, int length)
{
    if (!valid || !admit(isWholeFrame(data, length), length))
        return;
    const auto now = Udpthread::Clock::now();
    std::lock_guard<std::mutex> lock(toSerialMutex);
    if (gate.offer(microsecondsOf(now), data, length))
        passToSerial(data, length);
    else
        sender.wakeAt(Udpthread::Clock::time_point(std::chrono::microseconds(gate.dueUs())));
}

// On the sender's thread, when the held datagram's 10 ms are up.
void UdpHandler::releaseHeld()
{
    Block block;
    std::lock_guard<std::mutex> lock(toSerialMutex);
    if (gate.takeDue(microsecondsOf(Udpthread::Clock::now()), &block))
        passToSerial(block.data, block.length);
}

// With toSerialMutex held.
void UdpHandler::passToSerial(const void* data, int length)
{
    datagramCount.fetch_add(1, std::memory_order_relaxed);
    if (toSerial)
        toSerial->push(data, length);
}

int UdpHandler::pushToSerial(const void* data, int length)
{
    std::lock_guard<std::mutex> lock(toSerialMutex);
    return toSerial ? toSerial->push(data, length) : -1;
}

bool UdpHandler::isLinked() const
{
    std::lock_guard<std::mutex> lock(toSerialMutex);
    return toSerial != nullptr;
}

void UdpHandler::onCloseUdp()
{
    state = Closing;
    sender.stop();
    setQueues(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(toSerialMutex);
        gate = SpacingGate(kAcceptSpacingUs);
    }
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->close();
        delete socket;
        socket = nullptr;
        sender.setSocket(nullptr, nullptr);
        qCDebug(lcUdp) << "closed port" << boundLocalPort.load();
    }
    state = Idle;
    workThread.finish();
}

void UdpHandler::setQueues(std::shared_ptr<FrameQueue> to, std::shared_ptr<FrameQueue> from)
{
    {
        std::lock_guard<std::mutex> lock(toSerialMutex);
        toSerial = std::move(to);
    }
    sender.setQueue(std::move(from));
}

void UdpHandler::setCaptureSide(int side)
{
    captureSide.store(side, std::memory_order_relaxed);
    sender.setCaptureSide(side);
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

QThread* UdpHandler::workerThread() const
{
    return workThread.get();
}
