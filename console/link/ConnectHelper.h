#pragma once

#include "OpenListener.h"
#include "PortHandler.h"

#include <QObject>
#include <QString>

#include <functional>

class FrameQueue;
class LinkThread;
class QThread;
class UdpHandler;

// Which handler classes a link uses.
enum class LinkKind { Plain, Gimbal, Tracker };

// One relay: pairs a serial handler with a UDP handler on the link's one
// thread (LinkThread), links the two queues between them once both sides are
// open, reports the open results and the loss of the serial device to its
// owner and tears either side down. Closing, deleting and reopening are all
// done on the link's thread in the order asked, so the user-interface
// thread, where the ConnectHelper lives, never waits for a link.
class ConnectHelper : public QObject
{
    Q_OBJECT

public:
    using PortHandlerFactory = std::function<PortHandler*()>;
    using UdpHandlerFactory = std::function<UdpHandler*()>;

    explicit ConnectHelper(OpenListener* listener, QObject* parent = nullptr);
    ~ConnectHelper() override;

    void openSerial(const QString& portName, int baudRate);
    void openGimbalSerial(const QString& portName, int baudRate);
    void openTrackerSerial(const QString& portName, int baudRate);

    void openUdp(const QString& remoteIp, const QString& localPort, const QString& remotePort);
    void openGimbalUdp(const QString& remoteIp, const QString& localPort, const QString& remotePort);
    void openTrackerUdp(const QString& remoteIp, const QString& localPort, const QString& remotePort);

    // Close one side on the link's thread and forget its handler; the next
    // open creates a new one (its thread closes the old one first). Both
    // handlers drop the queues.
    void disconnectSerial();
    void disconnectUdp();

    // Take-and-reset counters; 0 without a handler.
    int serialFrameCount();
    int udpDatagramCount();

    int baudRate() const;
    QString portName() const;

    PortHandler* serialHandler() const { return portHandler; }
    UdpHandler* datagramHandler() const { return udpHandler; }

    // Process-wide, and the one way to give a link kind its handler classes
    // (the relays register theirs at start). Unset, a kind gets the plain
    // handler.
    static void setPortHandlerFactory(LinkKind kind, PortHandlerFactory factory);
    static void setUdpHandlerFactory(LinkKind kind, UdpHandlerFactory factory);

public slots:
    void onOpenPortResult(bool result);
    void onOpenUdpResult(bool result);
    // The serial handler closed its port because the device went away: the
    // side is forgotten as disconnectSerial does, then the listener's
    // serialLost and the serialLost signal follow.
    void onPortLost();

signals:
    void closeUdp();
    void closePortConnect();
    void serialLost();

private:
    void onCloseUdpAsked();
    void openSerialAs(LinkKind kind, const QString& portName, int baudRate);
    void openUdpAs(LinkKind kind, const QString& remoteIp, const QString& localPort,
                   const QString& remotePort);
    void linkQueues();
    void detachQueues();
    template <typename Handler> void retire(Handler*& handler);

    LinkThread* linkThread = nullptr;
    PortHandler* portHandler = nullptr;
    UdpHandler* udpHandler = nullptr;
    OpenListener* listener = nullptr;
    int baud = 0;
    // What the results said, until a close: the queues are linked only
    // between two open sides.
    bool serialUp = false;
    bool udpUp = false;
    std::shared_ptr<PortHandler::LinkMemory> serialMemory;
};
