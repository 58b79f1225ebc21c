#include "ConnectHelper.h"

#include "Capture.h"

#include "FrameQueue.h"
#include "PortHandler.h"
#include "udphandler.h"

#include <QPointer>
#include <QThread>

#include <climits>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr int kFromSerialTag = 1;
constexpr int kToSerialTag = 2;
constexpr unsigned long kCloseWaitMs = 1000;
constexpr unsigned long kStopWaitMs = 3000;

struct Factories
{
    std::mutex mutex;
    std::map<LinkKind, ConnectHelper::PortHandlerFactory> ports;
    std::map<LinkKind, ConnectHelper::UdpHandlerFactory> udps;
};

Factories& factories()
{
    static Factories f;
    return f;
}

template <typename Factory>
void storeFactory(std::map<LinkKind, Factory>& map, LinkKind kind, Factory factory)
{
    std::lock_guard<std::mutex> lock(factories().mutex);
    map[kind] = std::move(factory);
}

// The link a kind of handler relays, for the recorder.
Capture::Link capturedLink(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Gimbal:
        return Capture::Link::Gimbal;
    case LinkKind::Tracker:
        return Capture::Link::Tracker;
    case LinkKind::Plain:
        break;
    }
    return Capture::Link::Flight;
}

// The registered class for kind, or the plain Handler.
template <typename Handler, typename Factory>
Handler* makeHandler(const std::map<LinkKind, Factory>& map, LinkKind kind)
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

}  // namespace

ConnectHelper::ConnectHelper(OpenListener* l, QObject* parent)
    : QObject(parent)
    , listener(l)
{
}

ConnectHelper::~ConnectHelper()
{
    disconnectUdp();
    disconnectSerial();
    // Forgotten handlers still closing end now; their thread objects are our
    // children and go with us.
    // Every thread child is a released handler's (HandlerThread::release).
    for (QThread* child : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* t = static_cast<HandlerThread::LinkThread*>(child);
        if (!t->waitHandedOver(kStopWaitMs)) {
            t->quit();
            t->waitHandedOver(ULONG_MAX);
        }
    }
}

void ConnectHelper::setPortHandlerFactory(LinkKind kind, PortHandlerFactory factory)
{
    storeFactory(factories().ports, kind, std::move(factory));
}

void ConnectHelper::setUdpHandlerFactory(LinkKind kind, UdpHandlerFactory factory)
{
    storeFactory(factories().udps, kind, std::move(factory));
}

void ConnectHelper::openSerial(const QString& portName, int baudRate)
{
    openSerialAs(LinkKind::Plain, portName, baudRate);
}

void ConnectHelper::openGimbalSerial(const QString& portName, int baudRate)
{
    openSerialAs(LinkKind::Gimbal, portName, baudRate);
}

void ConnectHelper::openTrackerSerial(const QString& portName, int baudRate)
{
    openSerialAs(LinkKind::Tracker, portName, baudRate);
}

void ConnectHelper::openUdp(const QString& remoteIp, const QString& localPort, const QString& remotePort)
{
    openUdpAs(LinkKind::Plain, remoteIp, localPort, remotePort);
}

void ConnectHelper::openGimbalUdp(const QString& remoteIp, const QString& localPort,
                                  const QString& remotePort)
{
    openUdpAs(LinkKind::Gimbal, remoteIp, localPort, remotePort);
}

void ConnectHelper::openTrackerUdp(const QString& remoteIp, const QString& localPort,
                                   const QString& remotePort)
{
    openUdpAs(LinkKind::Tracker, remoteIp, localPort, remotePort);
}

void ConnectHelper::openSerialAs(LinkKind kind, const QString& portName, int baudRate)
{
    if (!portHandler) {
        portHandler = makeHandler<PortHandler>(factories().ports, kind);
        portHandler->setCaptureSide(Capture::serialSide(capturedLink(kind)));
    }
    baud = baudRate;
    portHandler->open(portName, baudRate, this);
}

void ConnectHelper::openUdpAs(LinkKind kind, const QString& remoteIp, const QString& localPort,
                              const QString& remotePort)
{
    if (!udpHandler) {
        udpHandler = makeHandler<UdpHandler>(factories().udps, kind);
        udpHandler->setCaptureSide(Capture::udpSide(capturedLink(kind)));
    }
    udpHandler->open(remoteIp, localPort, remotePort, this);
}

void ConnectHelper::onOpenPortResult(bool result)
{
    // A result from a handler this link has already forgotten (sender() is
    // then null or another object) is stale.
    if (!portHandler || sender() != static_cast<QObject*>(portHandler))
        return;
    if (result && portHandler && udpHandler)
        linkQueues();
    if (listener)
        listener->portOpened(this, result);
}

void ConnectHelper::onOpenUdpResult(bool result)
{
    if (!udpHandler || sender() != static_cast<QObject*>(udpHandler))
        return;
    if (result && portHandler && udpHandler)
        linkQueues();
    if (listener)
        listener->udpOpened(this, result);
}

void ConnectHelper::linkQueues()
{
    auto fromSerial = std::make_shared<FrameQueue>();
    auto toSerial = std::make_shared<FrameQueue>();
    fromSerial->setTag(kFromSerialTag);
    toSerial->setTag(kToSerialTag);
    portHandler->setQueues(toSerial, fromSerial);
    udpHandler->setQueues(toSerial, fromSerial);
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

void ConnectHelper::onPortLost()
{
    if (!portHandler || sender() != static_cast<QObject*>(portHandler))
        return;
    detachQueues();
    retire(portHandler);
    if (listener)
        listener->serialLost(this);
    emit serialLost();
}

// Forgets the handler, which is closing (or has closed) on its own thread and
// is deleted there when the thread ends.
template <typename Handler> void ConnectHelper::retire(Handler*& handler)
{
    Handler* h = handler;
    handler = nullptr;
    if (!h)
        return;
    QPointer<HandlerThread::LinkThread> thread = static_cast<HandlerThread::LinkThread*>(h->workerThread());
    h->release(this);
    // Closing takes a few milliseconds; waiting for it here means the port
    // is free again when the disconnect returns, so an immediate reopen works.
    if (thread)
        thread->waitHandedOver(kCloseWaitMs);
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
