#include "ConnectHelper.h"

#include "Capture.h"

#include "FrameQueue.h"
#include "LinkThread.h"
#include "PortHandler.h"
#include "udphandler.h"

#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcConnect, "tolvo.link.connect")

namespace {

constexpr int kFromSerialTag = 1;
constexpr int kToSerialTag = 2;
// How long the destructor gives the link's thread to close both sides.
constexpr unsigned long kStopWaitMs = 2000;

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
    , linkThread(new LinkThread(QStringLiteral("Link")))
    , listener(l)
{
    // Whoever emits closeUdp (auto-open does, keeping the handler): the UDP
    // side is down from then on.
    connect(this, &ConnectHelper::closeUdp, this, &ConnectHelper::onCloseUdpAsked, Qt::DirectConnection);
}

ConnectHelper::~ConnectHelper()
{
    disconnectUdp();
    disconnectSerial();
    // The thread closes and deletes both handlers, then ends; one that hangs
    // is left to end by itself rather than holding the caller.
    if (linkThread->finish(kStopWaitMs))
        delete linkThread;
    else
        qCWarning(lcConnect) << "link thread still closing; left to end by itself";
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
        portHandler->useLinkMemory(serialMemory);
        portHandler->setCaptureSide(Capture::serialSide(capturedLink(kind)));
        portHandler->attach(linkThread);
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
        udpHandler->attach(linkThread);
    }
    udpHandler->open(remoteIp, localPort, remotePort, this);
}

void ConnectHelper::onOpenPortResult(bool result)
{
    // A result from a handler this link has already forgotten (sender() is
    // then null or another object) is stale.
    if (!portHandler || sender() != static_cast<QObject*>(portHandler))
        return;
    serialUp = result;
    if (result && udpUp)
        linkQueues();
    if (listener)
        listener->portOpened(this, result);
}

void ConnectHelper::onOpenUdpResult(bool result)
{
    if (!udpHandler || sender() != static_cast<QObject*>(udpHandler))
        return;
    udpUp = result;
    if (result && serialUp)
        linkQueues();
    if (listener)
        listener->udpOpened(this, result);
}

// Both handlers take the new pair on the link's thread, in the order asked.
void ConnectHelper::linkQueues()
{
    auto fromSerial = std::make_shared<FrameQueue>();
    auto toSerial = std::make_shared<FrameQueue>();
    fromSerial->setTag(kFromSerialTag);
    toSerial->setTag(kToSerialTag);
    PortHandler* p = portHandler;
    UdpHandler* u = udpHandler;
    linkThread->post([p, u, toSerial, fromSerial] {
        p->setQueues(toSerial, fromSerial);
        u->setQueues(toSerial, fromSerial);
    });
}

void ConnectHelper::detachQueues()
{
    PortHandler* p = portHandler;
    UdpHandler* u = udpHandler;
    if (!p && !u)
        return;
    linkThread->post([p, u] {
        if (p)
            p->setQueues(nullptr, nullptr);
        if (u)
            u->setQueues(nullptr, nullptr);
    });
}

void ConnectHelper::disconnectSerial()
{
    detachQueues();
    serialUp = false;
    emit closePortConnect();
    retire(portHandler);
}

void ConnectHelper::disconnectUdp()
{
    emit closeUdp();
    retire(udpHandler);
}

void ConnectHelper::onCloseUdpAsked()
{
    detachQueues();
    udpUp = false;
}

void ConnectHelper::onPortLost()
{
    if (!portHandler || sender() != static_cast<QObject*>(portHandler))
        return;
    detachQueues();
    serialUp = false;
    retire(portHandler);
    if (listener)
        listener->serialLost(this);
    emit serialLost();
}

// Forgets the handler: its thread deletes it after the close asked for
// before (the handler closes what is still open when deleted).
template <typename Handler> void ConnectHelper::retire(Handler*& handler)
{
    Handler* h = handler;
    handler = nullptr;
    if (!h)
        return;
    // Our later closes are for its successor, not for it.
    disconnect(this, nullptr, h, nullptr);
    linkThread->post([h] { delete h; });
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
