// The console's Windows serial port under Wine: opening a port that is not
// there, and the USB ids of device instance ids. (Reading and writing run in
// the kit under Wine, scripts/demo.sh --windows, on pseudo-terminals.)
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSerialPortInfo>

TEST(WindowsSerialPort, MissingPortIsDeviceNotFound)
{
    QSerialPort port;
    port.setPortName(QStringLiteral("COM199"));
    EXPECT_FALSE(port.open(QIODevice::ReadWrite));
    EXPECT_EQ(port.error(), QSerialPort::DeviceNotFoundError);
}

TEST(WindowsSerialPort, VendorAndProductIdsOfDeviceInstanceIds)
{
    const struct
    {
        const char* id;
        bool ok;
        quint16 vendor, product;
    } cases[] = {
        {"USB\\VID_0403&PID_6001\\A1B2C3", true, 0x0403, 0x6001},
        {"FTDIBUS\\VID_0403+PID_6015+DO01ABCD\\0000", true, 0x0403, 0x6015},
        {"usb\\vid_10c4&pid_ea60\\0001", true, 0x10c4, 0xea60},
        {"ACPI\\PNP0501\\1", false, 0, 0},
        {"USB\\VID_04&PID_6001", false, 0, 0},
        {"USB\\VID_0403", false, 0, 0},
    };
    for (const auto& c : cases) {
        quint16 vendor = 0, product = 0;
        EXPECT_EQ(QSerialPortInfo::parseIds(QString::fromLatin1(c.id), &vendor, &product), c.ok) << c.id;
        if (c.ok) {
            EXPECT_EQ(vendor, c.vendor) << c.id;
            EXPECT_EQ(product, c.product) << c.id;
        }
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        EXPECT_FALSE(info.portName().isEmpty());
}
