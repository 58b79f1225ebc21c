#pragma once

#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcReconnect)

class QSerialPort;
class SerialPortCatalogue;

// Looks again for serial devices whose port was lost. About once a second it
// takes the current port list (re-enumerated, with the extra ports of the
// environment), opens every candidate not in use read-only at the baud rate
// the device had, listens for one auto-detection tick and applies the
// auto-detection rules to what came. A device it was asked to look for is
// announced once, and then no longer looked for. Lives on the user-interface
// thread.
class SerialReconnector : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRetryMs = 1000;
    static constexpr int kListenMs = 300;

    using BusyPorts = std::function<QStringList()>;

    SerialReconnector(const SerialPortCatalogue* catalogue, bool gimbalSupport, QObject* parent = nullptr);
    ~SerialReconnector() override;

    // Ports that are not to be opened (the links' own).
    void setBusyPorts(BusyPorts busy);

    // Looks for a device of the type (2, 3 or 4) at baudRate, the first time
    // at once, then once a second.
    void watch(int type, int baudRate);
    void forget(int type);
    void forgetAll();
    bool isWatching(int type) const { return watched.contains(type); }
    // Listens done since construction.
    int attempts() const { return attemptCount; }

signals:
    void deviceFound(int type, QString portName, int baudRate);

private slots:
    void startListening();
    void finishListening();

private:
    struct Probe;
    void closeProbes();

    const SerialPortCatalogue* catalogue;
    const bool gimbalSupport;
    BusyPorts busyPorts;
    QMap<int, int> watched;  // type -> baud rate
    QTimer retryTimer;
    QTimer listenTimer;
    std::vector<std::unique_ptr<Probe>> probes;
    int attemptCount = 0;
};
