#include "ConnectHelper.h"

#include "FrameQueue.h"
#include "PortHandler.h"
#include "udphandler.h"

#include <QThread>

#include <map>
#include <mutex>

namespace {

constexpr int kFromSerialTag = 1;
constexpr int kToSerialTag = 2;
constexpr unsigned long kCloseWaitMs = 1000;

struct Factories
{
    std::mutex mutex;
    std::map<LinkKind, ConnectHelper::PortHandlerFactory> ports;
    std::map<LinkKind, ConnectHelper::UdpHandlerFactory> udps;
};

Factories &factories()
{
    static Factories f;
    return f;
}

} // namespace

ConnectHelper::ConnectHelper(OpenListener *l, QObject *parent)
    : QObject(parent)
    , listener(l)
{
}

ConnectHelper::~ConnectHelper()
{
    disconnectUdp();
    disconnectSerial();
    reapRetired(true);
}

void ConnectHelper::setPortHandlerFactory(LinkKind kind, PortHandlerFactory factory)
{
    std::lock_guard<std::mutex> lock(factories().mutex);
    factories().ports[kind] = std::move(factory);
}

void ConnectHelper::setUdpHandlerFactory(LinkKind kind, UdpHandlerFactory factory)
{
    std::lock_guard<std::mutex> lock(factories().mutex);
    factories().udps[kind] = std::move(factory);
}

PortHandler *ConnectHelper::createPortHandler(LinkKind kind)
{
    PortHandlerFactory factory;
    {
        std::lock_guard<std::mutex> lock(factories().mutex);
        auto it = factories().ports.find(kind);
        if (it != factories().ports.end())
            factory = it->second;
    }
    return factory ? factory() : new PortHandler;
}

UdpHandler *ConnectHelper::createUdpHandler(LinkKind kind)
{
    UdpHandlerFactory factory;
    {
        std::lock_guard<std::mutex> lock(factories().mutex);
        auto it = factories().udps.find(kind);
        if (it != factories().udps.end())
            factory = it->second;
    }
    return factory ? factory() : new UdpHandler;
}

void ConnectHelper::openSerial(const QString &portName, int baudRate)
{
    openSerialAs(LinkKind::Plain, portName, baudRate);
}

void ConnectHelper::openGimbalSerial(const QString &portName, int baudRate)
{
    openSerialAs(LinkKind::Gimbal, portName, baudRate);
}

void ConnectHelper::openTrackerSerial(const QString &portName, int baudRate)
{
    openSerialAs(LinkKind::Tracker, portName, baudRate);
}

void ConnectHelper::openUdp(const QString &remoteIp, const QString &localPort, const QString &remotePort)
{
    openUdpAs(LinkKind::Plain, remoteIp, localPort, remotePort);
}

void ConnectHelper::openGimbalUdp(const QString &remoteIp, const QString &localPort, const QString &remotePort)
{
    openUdpAs(LinkKind::Gimbal, remoteIp, localPort, remotePort);
}

void ConnectHelper::openTrackerUdp(const QString &remoteIp, const QString &localPort, const QString &remotePort)
{
    openUdpAs(LinkKind::Tracker, remoteIp, localPort, remotePort);
}

void ConnectHelper::openSerialAs(LinkKind kind, const QString &portName, int baudRate)
{
    reapRetired(false);
    if (!portHandler)
        portHandler = createPortHandler(kind);
    baud = baudRate;
    portHandler->open(portName, baudRate, this);
}

void ConnectHelper::openUdpAs(LinkKind kind, const QString &remoteIp, const QString &localPort,
                              const QString &remotePort)
{
    reapRetired(false);
    if (!udpHandler)
        udpHandler = createUdpHandler(kind);
    udpHandler->open(remoteIp, localPort, remotePort, this);
}

void ConnectHelper::onOpenPortResult(bool result)
{
    // A result from a handler this link has already forgotten (sender() is
    // then null or another object) is stale.
    if (!portHandler || sender() != static_cast<QObject *>(portHandler))
        return;
    if (result && portHandler && udpHandler)
        linkQueues();
    if (listener)
        listener->portOpened(this, result);
}

void ConnectHelper::onOpenUdpResult(bool result)
{
    if (!udpHandler || sender() != static_cast<QObject *>(udpHandler))
        return;
    if (result && portHandler && udpHandler)
        linkQueues();
    if (listener)
        listener->udpOpened(this, result);
}

void ConnectHelper::linkQueues()
{
    std::unique_ptr<FrameQueue> newFrom(new FrameQueue);
    std::unique_ptr<FrameQueue> newTo(new FrameQueue);
    newFrom->setTag(kFromSerialTag);
    newTo->setTag(kToSerialTag);
    portHandler->setQueues(newTo.get(), newFrom.get());
    udpHandler->setQueues(newTo.get(), newFrom.get());
    // setQueues returns once neither handler is inside the old queues.
    fromSerial = std::move(newFrom);
    toSerial = std::move(newTo);
}

void ConnectHelper::detachQueues()
{
    if (portHandler)
        portHandler->setQueues(nullptr, nullptr);
    if (udpHandler)
        udpHandler->setQueues(nullptr, nullptr);
}

void ConnectHelper::disconnectSerial()
{
    detachQueues();
    emit closePortConnect();
    if (portHandler) {
        PortHandler *h = portHandler;
        retire(h, h->workerThread(), [h](unsigned long ms) { return h->waitStopped(ms); });
        portHandler = nullptr;
    }
    fromSerial.reset();
    toSerial.reset();
}

void ConnectHelper::disconnectUdp()
{
    detachQueues();
    emit closeUdp();
    if (udpHandler) {
        UdpHandler *h = udpHandler;
        retire(h, h->workerThread(), [h](unsigned long ms) { return h->waitStopped(ms); });
        udpHandler = nullptr;
    }
    fromSerial.reset();
    toSerial.reset();
}

void ConnectHelper::retire(QObject *handler, QThread *thread, std::function<bool(unsigned long)> waitStopped)
{
    // Closing takes a few milliseconds; waiting for it here means the port is
    // free again when the disconnect returns, so an immediate reopen works.
    thread->wait(kCloseWaitMs);
    retired.push_back(Retired{handler, thread, std::move(waitStopped)});
    reapRetired(false);
}

// A forgotten handler closes on its own thread; it is deleted here once that
// thread has ended.
void ConnectHelper::reapRetired(bool waitForAll)
{
    for (auto it = retired.begin(); it != retired.end();) {
        const bool ended = waitForAll || it->thread->isFinished() || !it->thread->isRunning();
        if (ended) {
            it->waitStopped(3000);
            delete it->handler;
            it = retired.erase(it);
        } else {
            ++it;
        }
    }
}

int ConnectHelper::serialFrameCount()
{
    return portHandler ? portHandler->takeFrameCount() : 0;
}

int ConnectHelper::udpDatagramCount()
{
    return udpHandler ? udpHandler->takeDatagramCount() : 0;
}

int ConnectHelper::baudRate() const
{
    return baud;
}

QString ConnectHelper::portName() const
{
    return portHandler ? portHandler->portName() : QString();
}
