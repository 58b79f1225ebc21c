#pragma once

#include <QObject>
#include <QString>

class UdpHandlerControlXplane;

// One-way control channel to a plug-in: builds the switch and show-target
// commands and hands each, as one datagram, to its sender thread.
class ControlXplaneHelper : public QObject
{
    Q_OBJECT

public:
    explicit ControlXplaneHelper(QObject* parent = nullptr);
    ~ControlXplaneHelper() override;

    // False when the address or port text is malformed; the channel then
    // stays closed. A command sent while closed opens the channel again with
    // the stored texts and is itself dropped. Opening an open channel again
    // changes its destination.
    bool open(const QString& ip, const QString& port);

    // on = the function works normally (switch on); off sends the fault.
    void sendEngine(bool on);
    void sendGps(bool on);
    void sendRudder(bool on);
    void sendMotor(bool on, int motor);
    // 1 shows the target, 0 hides it.
    void sendShowTarget(uchar show);

    UdpHandlerControlXplane* channelSender() const { return udpSender; }

signals:
    void closeUdp();
    // Wakes the sender for the commands handed to it.
    void sendData();

private:
    void emitCommand(const uchar* bytes, int size);

    UdpHandlerControlXplane* udpSender = nullptr;
    QString ip;
    QString port;
};
