/*
 * Builds the port list from the system's own ports, then appends the names from
 * kExtraPortsVariable that the list does not already hold.
 */
#include "SerialPortCatalogue.h"

#include <QSerialPortInfo>
#include <QStringList>

QList<SerialPortEntry> SystemSerialPortCatalogue::availablePorts() const
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(
            SerialPortEntry{info.portName(), info.hasVendorIdentifier(), info.hasProductIdentifier()});

    const QString extra = qEnvironmentVariable(kExtraPortsVariable);
    for (const QString& part : extra.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        bool known = false;
        // The search covers extras appended so far as well as system ports, so "a,a" adds one
        // entry. A name the system already lists keeps the system's identifier flags.
        for (const SerialPortEntry& p : ports)
            known = known || p.portName == name;
        if (!known)
            ports.append(SerialPortEntry{name, true, true});
    }
    return ports;
}

const SystemSerialPortCatalogue& SystemSerialPortCatalogue::instance()
{
    static const SystemSerialPortCatalogue catalogue;
    return catalogue;
}
