#pragma once

#include <QList>
#include <QString>

// One serial port as the system reports it.
struct SerialPortEntry
{
    QString portName;
    bool hasVendorIdentifier = false;
    bool hasProductIdentifier = false;
};

// Where auto-detection learns which serial ports exist. Tests fill their own;
// the console uses SystemSerialPortCatalogue.
class SerialPortCatalogue
{
public:
    virtual ~SerialPortCatalogue() = default;
    virtual QList<SerialPortEntry> availablePorts() const = 0;
};

// The system's ports, followed by the ports named in the environment
// variable TOLVO_EXTRA_SERIAL_PORTS (comma-separated port names or device
// paths, e.g. "/dev/pts/5,/dev/pts/7"), which are presented as USB ports so
// that emulated devices on pseudo-terminals can be detected. Unset or empty,
// the list is exactly the system's.
class SystemSerialPortCatalogue : public SerialPortCatalogue
{
public:
    static constexpr const char* kExtraPortsVariable = "TOLVO_EXTRA_SERIAL_PORTS";

    QList<SerialPortEntry> availablePorts() const override;

    static const SystemSerialPortCatalogue& instance();
};
