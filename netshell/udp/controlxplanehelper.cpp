#include "controlxplanehelper.h"

#include "wire/ControlDatagram.h"
#include "udphandlercontrolxplane.h"

#include <QByteArray>

#include <cstring>

ControlXplaneHelper::ControlXplaneHelper(QObject* parent)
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

bool ControlXplaneHelper::open(const QString& ipText, const QString& portText)
{
    ip = ipText;
    port = portText;
    const bool created = !udpSender;
    if (created)
        udpSender = new UdpHandlerControlXplane;
    if (!udpSender->open(ip, port, this)) {
        // A running channel keeps its destination; a new one is not started.
        if (created) {
            delete udpSender;
            udpSender = nullptr;
        }
        return false;
    }
    connect(this, SIGNAL(sendData()), udpSender, SLOT(send()), Qt::UniqueConnection);
    return true;
}

void ControlXplaneHelper::emitCommand(const uchar* bytes, int size)
{
    // Without a sender the channel is opened again and this one command is
    // dropped; the next command goes out.
    if (!udpSender) {
        open(ip, port);
        qCDebug(lcControl) << "channel was closed: opened again, command dropped";
        return;
    }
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
    qCDebug(lcControl).noquote() << "showTarget: " +
                                        QString::fromLatin1(
                                            QByteArray(reinterpret_cast<const char*>(b), size).toHex());
    emitCommand(b, size);
}
