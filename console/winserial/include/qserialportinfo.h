#pragma once

// The serial ports Windows knows of, with the part of QtSerialPort's
// QSerialPortInfo interface the console uses: the present devices of the
// Ports class (with the USB vendor and product ids of their instance id),
// then any other port listed under HARDWARE\DEVICEMAP\SERIALCOMM.

#include <QList>
#include <QString>

class QSerialPortInfo
{
public:
    QSerialPortInfo() = default;

    QString portName() const { return name; }
    QString systemLocation() const { return QStringLiteral("\\\\.\\") + name; }
    QString description() const { return text; }
    QString manufacturer() const { return maker; }
    bool hasVendorIdentifier() const { return hasVendor; }
    quint16 vendorIdentifier() const { return vendor; }
    bool hasProductIdentifier() const { return hasProduct; }
    quint16 productIdentifier() const { return product; }
    bool isNull() const { return name.isEmpty(); }

    static QList<QSerialPortInfo> availablePorts();

    // The vendor and product ids of a device instance id such as
    // "USB\VID_0403&PID_6001\A1" or "FTDIBUS\VID_0403+PID_6001+A1\0000".
    static bool parseIds(const QString& instanceId, quint16* vendorId, quint16* productId);

private:
    QString name;
    QString text;
    QString maker;
    bool hasVendor = false;
    bool hasProduct = false;
    quint16 vendor = 0;
    quint16 product = 0;
};
