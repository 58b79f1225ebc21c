// The console's Windows serial port under Wine: on a pseudo-terminal that
// serial-check.sh presents as COM port TOLVO_TEST_COM with an echo behind it,
// what is written comes back through readyRead(), in order, however it is
// cut; a port that is not there; the USB ids of device instance ids.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <cstdlib>

TEST(WindowsSerialPort, WrittenBytesComeBackThroughTheEcho)
{
    const char* com = std::getenv("TOLVO_TEST_COM");
    if (!com || !*com)
        GTEST_SKIP() << "TOLVO_TEST_COM names no port (serial-check.sh sets it)";
    int argc = 1;
    char name[] = "windows_serial_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QSerialPort port;
    port.setPortName(QString::fromLatin1(com));
    port.setBaudRate(QSerialPort::Baud115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    EXPECT_TRUE(port.setBaudRate(QSerialPort::Baud115200));  // taken at once while open

    int errors = 0;
    QObject::connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError) { ++errors; });
    QByteArray sent, received;
    QObject::connect(&port, &QSerialPort::readyRead, [&] { received += port.readAll(); });
    // Nothing to read yet: the port must not wait for bytes that do not come.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(received.isEmpty());
    // Writes of many sizes, queued faster than they go out (in all less than a
    // pseudo-terminal holds: larger echoed bursts stall under Wine, see the notes).
    for (int size : {1, 2, 7, 64, 255, 256, 1000, 2000}) {
        QByteArray block(size, '\0');
        for (int i = 0; i < size; ++i)
            block[i] = char((sent.size() + i) * 31 % 251);
        ASSERT_EQ(port.write(block), qint64(size));
        sent += block;
    }
    port.flush();
    clock.restart();
    while (received.size() < sent.size() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(port.bytesToWrite(), 0);
    EXPECT_EQ(errors, 0);

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.clear());
    EXPECT_EQ(port.error(), QSerialPort::NotOpenError);
}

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
