#include "udphandlercontrolxplane.h"

#include "controlxplanehelper.h"
#include "dottedaddress.h"

#include <QThread>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcControl, "tolvo.link.control")

UdpHandlerControlXplane::UdpHandlerControlXplane()
    : workThread(new QThread)
{
    workThread->setObjectName(QStringLiteral("ControlSender"));
    moveToThread(workThread.get());
    connect(workThread.get(), SIGNAL(started()), this, SLOT(run()));
}

UdpHandlerControlXplane::~UdpHandlerControlXplane()
{
    if (workThread->isRunning() && !workThread->wait(3000)) {
        workThread->quit();
        workThread->wait();
    }
    delete socket;
}

bool UdpHandlerControlXplane::open(const QString &ip, const QString &portText, ControlXplaneHelper *o)
{
    QHostAddress parsed;
    if (!DottedAddress::parse(ip, &parsed)) {
        qCWarning(lcControl) << "IP is error!!!!" << ip;
        return false;
    }
    quint16 parsedPort = 0;
    if (!DottedAddress::parsePort(portText, false, &parsedPort)) {
        qCWarning(lcControl) << "Port is error!!!!" << portText;
        return false;
    }
    if (workThread->isRunning())
        return true;
    address = parsed;
    port = parsedPort;
    ipText = ip;
    owner = o;
    if (o)
        connect(o, SIGNAL(closeUdp()), this, SLOT(onCloseUdp()), Qt::UniqueConnection);
    workThread->start();
    return true;
}

void UdpHandlerControlXplane::run()
{
    // Unbound: the system picks the source port at the first send.
    socket = new QUdpSocket;
}

void UdpHandlerControlXplane::send(const QByteArray &datagram)
{
    if (!socket) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (socket->writeDatagram(datagram, address, port) != datagram.size()) {
        // No retry: the command is dropped.
        dropped.fetch_add(1, std::memory_order_relaxed);
        qCWarning(lcControl) << "send refused to" << ipText << port << socket->errorString();
        return;
    }
    socket->waitForBytesWritten(kWriteWaitMs);
    sent.fetch_add(1, std::memory_order_relaxed);
}

void UdpHandlerControlXplane::onCloseUdp()
{
    address.clear();
    if (socket) {
        socket->close();
        delete socket;
        socket = nullptr;
    }
    if (workThread->isRunning())
        workThread->exit(0);
}

bool UdpHandlerControlXplane::waitClosed(unsigned long ms)
{
    return workThread->wait(ms);
}
