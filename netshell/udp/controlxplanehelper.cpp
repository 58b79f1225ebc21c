#include "controlxplanehelper.h"

#include "controldatagram.h"
#include "udphandlercontrolxplane.h"

#include <QByteArray>

#include <cstring>

ControlXplaneHelper::ControlXplaneHelper(QObject *parent)
    : QObject(parent)
{
}

ControlXplaneHelper::~ControlXplaneHelper()
{
    // Commands already queued are sent before the close is handled.
    emit closeUdp();
    if (udpSender) {
        udpSender->waitClosed(3000);
        delete udpSender;
    }
}

bool ControlXplaneHelper::open(const QString &ipText, const QString &portText)
{
    ip = ipText;
    port = portText;
    if (!udpSender)
        udpSender = new UdpHandlerControlXplane;
    if (!udpSender->open(ip, port, this)) {
        delete udpSender;
        udpSender = nullptr;
        return false;
    }
    connect(this, SIGNAL(sendData()), udpSender, SLOT(send()), Qt::UniqueConnection);
    return true;
}

bool ControlXplaneHelper::ensureOpen()
{
    return udpSender || open(ip, port);
}

void ControlXplaneHelper::emitCommand(const uchar *bytes, int size)
{
    if (!ensureOpen())
        return;
    // The bytes travel through the sender's own locked list; the queued
    // signal only wakes its thread.
    udpSender->enqueue(bytes, size);
    emit sendData();
}

void ControlXplaneHelper::sendEngine(bool on)
{
    uchar b[ControlDatagram::kMaxSize];
    emitCommand(b, ControlDatagram::writeSwitch(b, ControlDatagram::kEngine, on));
}

void ControlXplaneHelper::sendGps(bool on)
{
    uchar b[ControlDatagram::kMaxSize];
    emitCommand(b, ControlDatagram::writeSwitch(b, ControlDatagram::kGps, on));
}

void ControlXplaneHelper::sendRudder(bool on)
{
    uchar b[ControlDatagram::kMaxSize];
    emitCommand(b, ControlDatagram::writeSwitch(b, ControlDatagram::kRudder, on));
}

void ControlXplaneHelper::sendMotor(bool on, int motor)
{
    uchar b[ControlDatagram::kMaxSize];
    emitCommand(b, ControlDatagram::writeMotor(b, motor, on));
}

void ControlXplaneHelper::sendShowTarget(uchar show)
{
    uchar b[ControlDatagram::kMaxSize];
    const int size = ControlDatagram::writeShowTarget(b, show);
    qCDebug(lcControl).noquote() << "showTarget: "
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(b), size).toHex());
    emitCommand(b, size);
}
