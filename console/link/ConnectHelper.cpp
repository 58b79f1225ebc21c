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

template <typename Factory>
void storeFactory(std::map<LinkKind, Factory> &map, LinkKind kind, Factory factory)
{
    std::lock_guard<std::mutex> lock(factories().mutex);
    map[kind] = std::move(factory);
}

// The registered class for kind, or the plain Handler.
template <typename Handler, typename Factory>
Handler *makeHandler(const std::map<LinkKind, Factory> &map, LinkKind kind)
{
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(factories().mutex);
        auto it = map.find(kind);
        if (it != map.end())
            factory = it->second;
    }
    return factory ? factory() : new Handler;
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
    storeFactory(factories().ports, kind, std::move(factory));
}

void ConnectHelper::setUdpHandlerFactory(LinkKind kind, UdpHandlerFactory factory)
{
    storeFactory(factories().udps, kind, std::move(factory));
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
        portHandler = makeHandler<PortHandler>(factories().ports, kind);
    baud = baudRate;
    portHandler->open(portName, baudRate, this);
}

void ConnectHelper::openUdpAs(LinkKind kind, const QString &remoteIp, const QString &localPort,
                              const QString &remotePort)
{
    reapRetired(false);
    if (!udpHandler)
        udpHandler = makeHandler<UdpHandler>(factories().udps, kind);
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
    retire(portHandler);
}

void ConnectHelper::disconnectUdp()
{
    detachQueues();
    emit closeUdp();
    retire(udpHandler);
}

// Forgets the handler (which is closing on its own thread) and releases both
// queues.
template <typename Handler>
void ConnectHelper::retire(Handler *&handler)
{
    if (Handler *h = handler) {
        // Closing takes a few milliseconds; waiting for it here means the port
        // is free again when the disconnect returns, so an immediate reopen works.
        h->workerThread()->wait(kCloseWaitMs);
        retired.push_back(Retired{h, h->workerThread(), [h](unsigned long ms) { return h->waitStopped(ms); }});
        handler = nullptr;
        reapRetired(false);
    }
    fromSerial.reset();
    toSerial.reset();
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
