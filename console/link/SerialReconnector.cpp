/*
 * Runs a cycle on two timers: retryTimer starts a listen, which opens probes on the free candidate
 * ports, and the single-shot listenTimer ends it, when the bytes each probe gathered are judged.
 * The watched map drives the cycle: watch() starts it, and emptying the map stops both timers and
 * closes the probes. A non-empty probes vector marks a listen in progress, and a retry tick that
 * finds one does nothing.
 */
#include "SerialReconnector.h"

#include "AutoOpenSerialPort.h"
#include "SerialPortCatalogue.h"

#include <QSerialPort>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReconnect, "tolvo.link.reconnect")

struct SerialReconnector::Probe
{
    QSerialPort port;
    QByteArray received;
    int baudRate = 0;
};

SerialReconnector::SerialReconnector(const SerialPortCatalogue* c, bool gimbal, QObject* parent)
    : QObject(parent)
    , catalogue(c)
    , gimbalSupport(gimbal)
{
    retryTimer.setInterval(kRetryMs);
    connect(&retryTimer, &QTimer::timeout, this, &SerialReconnector::startListening);
    listenTimer.setSingleShot(true);
    listenTimer.setInterval(kListenMs);
    connect(&listenTimer, &QTimer::timeout, this, &SerialReconnector::finishListening);
}

SerialReconnector::~SerialReconnector()
{
    closeProbes();
}

void SerialReconnector::setBusyPorts(BusyPorts busy)
{
    busyPorts = std::move(busy);
}

void SerialReconnector::watch(int type, int baudRate)
{
    // Watching a type again replaces its baud rate. Only an idle retryTimer brings an immediate
    // listen; otherwise the new rate waits for a later tick.
    watched.insert(type, baudRate);
    if (!retryTimer.isActive()) {
        retryTimer.start();
        startListening();
    }
}

void SerialReconnector::forget(int type)
{
    watched.remove(type);
    if (watched.isEmpty()) {
        retryTimer.stop();
        listenTimer.stop();
        closeProbes();
    }
}

void SerialReconnector::forgetAll()
{
    watched.clear();
    // The map is already empty, so removing type 0 changes nothing, but forget() then stops the
    // timers and closes the probes.
    forget(0);
}

void SerialReconnector::startListening()
{
    if (watched.isEmpty() || !probes.empty())
        return;
    // One baud rate per listen when the lost devices had different ones.
    QList<int> rates = watched.values();
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    // Successive attempts rotate through the sorted distinct rates: with 57600 and 115200 watched,
    // attempt 0 listens at 57600, attempt 1 at 115200 and attempt 2 at 57600 again.
    const int baud = rates.at(attemptCount % rates.size());
    ++attemptCount;

    const QStringList busy = busyPorts ? busyPorts() : QStringList();
    const QList<SerialPortEntry> ports = catalogue ? catalogue->availablePorts() : QList<SerialPortEntry>();
    for (const SerialPortEntry& p : ports) {
        if (!p.hasVendorIdentifier || !p.hasProductIdentifier || busy.contains(p.portName))
            continue;
        auto probe = std::make_unique<Probe>();
        probe->baudRate = baud;
        probe->port.setPortName(p.portName);
        probe->port.setBaudRate(baud, QSerialPort::AllDirections);
        probe->port.setFlowControl(QSerialPort::NoFlowControl);
        if (!probe->port.open(QIODevice::ReadOnly))
            continue;
        // The lambda keeps this raw pointer, which stays valid after the move below because only
        // the unique_ptr moves, not the Probe.
        Probe* raw = probe.get();
        connect(&raw->port, &QSerialPort::readyRead, this,
                [raw] { raw->received.append(raw->port.readAll()); });
        probes.push_back(std::move(probe));
    }
    if (probes.empty())
        return;
    listenTimer.start();
}

void SerialReconnector::finishListening()
{
    struct Found
    {
        int type;
        QString portName;
        int baudRate;
    };
    std::vector<Found> found;
    for (const auto& probe : probes) {
        probe->received.append(probe->port.readAll());
        const int type =
            AutoOpenSerialPort::recognise(reinterpret_cast<const uchar*>(probe->received.constData()),
                                          probe->received.size(), gimbalSupport);
        // Type 0 means nothing was recognised. When two ports yield the same type, the first in
        // probe order wins.
        if (!type || !watched.contains(type) ||
            std::any_of(found.begin(), found.end(), [type](const Found& f) { return f.type == type; }))
            continue;
        found.push_back(Found{type, probe->port.portName(), probe->baudRate});
    }
    // The ports are closed before the links open them.
    closeProbes();
    for (const Found& f : found) {
        qCInfo(lcReconnect) << "device" << f.type << "answers on" << f.portName << "at" << f.baudRate;
        // Forgetting before the signal means that a slot calling watch() for the same type does
        // not have its request erased here.
        forget(f.type);
        emit deviceFound(f.type, f.portName, f.baudRate);
    }
}

void SerialReconnector::closeProbes()
{
    for (const auto& probe : probes) {
        disconnect(&probe->port, nullptr, this, nullptr);
        if (probe->port.isOpen())
            probe->port.close();
    }
    probes.clear();
}
