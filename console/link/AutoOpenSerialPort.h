#pragma once

#include "DeviceTypes.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QStringList>

#include <QList>

Q_DECLARE_LOGGING_CATEGORY(lcAutoOpen)

class QSerialPort;
class QTimer;
class SerialPortCatalogue;

// Finds which USB serial port carries the FCS, its gimbal line and the
// tracker board: opens each candidate read-only at each baud rate for one
// 300 ms tick and recognises the device by the bytes it sends.
class AutoOpenSerialPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 300;
    static constexpr int kMaxTicks = 33;
    static constexpr int kReadChunk = 256;
    static constexpr int kFirstFinishAnimationMs = 10000;

    // Edition settings from the shared run state, the system's port catalogue.
    explicit AutoOpenSerialPort(QObject* parent = nullptr);
    AutoOpenSerialPort(const SerialPortCatalogue* catalogue, bool gimbalSupport, int requiredDevices,
                       QObject* parent = nullptr);
    ~AutoOpenSerialPort() override;

    // 0 when scanning has started, 1 when there is no candidate port.
    int start();

    int ticks() const { return tickCount; }

    // The detection rules on bytes read from one port: the device type they
    // show (2, 3 or 4), or 0. The gimbal line and the tracker board are
    // recognised only with gimbalSupport.
    static int recognise(const uchar* bytes, int count, bool gimbalSupport);

signals:
    void openSerialPort(int type, QString portName, int baudRate);
    void openSerialPort(tdu4 openState);
    void autoOpenProgress(float progress, int aniDuration);

private slots:
    void onReadyRead();
    void onTimeout();

private:
    void scan();
    void announce(int type);
    void finish();

    QSerialPort* port = nullptr;
    QTimer* timer = nullptr;
    QByteArray received;
    QStringList candidates;
    QStringList claimed;
    int portIndex = 0;
    tdu4 foundMask = 0;
    QString currentPort;
    int baudRate = 115200;
    int tickCount = 0;
    QList<int> baudRates{115200, 230400};
    int baudIndex = 0;
    float finishFactor = 0.0f;
    bool gimbalSupport = false;
    int requiredDevices = 0;
    char readBuffer[kReadChunk] = {};
    const SerialPortCatalogue* catalogue = nullptr;
};
