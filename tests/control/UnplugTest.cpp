// A serial device that goes away while its link is open (a closed pty): the
// window shows the serial side closed, the UDP side stays, and the port opens
// again once the device is back under the same name.
#include "ControlTestSupport.h"
#include "SerialLine.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"
#include "udphandler.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

class Unplug : public ::testing::TestWithParam<int>
{};

TEST_P(Unplug, ClosedPtyShowsTheSerialSideClosedAndReopens)
{
    const LinkNames& names = kLinkNames[GetParam()];
    QTemporaryDir folder;
    // The device's name stays while it comes and goes, as an adapter's does.
    const QString portName = folder.path() + QStringLiteral("/adapter");
    std::string error;
    SerialLine device;
    ASSERT_TRUE(device.openPty(portName.toStdString(), error)) << error;
    ExtraSerialPorts extra({portName});
    UdpPeer plugin;
    const quint16 consolePort = freeUdpPort();

    MainWindow window;
    window.setViewMode(1);
    LinkWidgets w(window, names);
    click(w.search);
    w.ports->setCurrentText(portName);
    w.localPort->setPlainText(QString::number(consolePort));
    w.remotePort->setPlainText(plugin.portText());
    click(w.open);
    click(w.connect);
    ASSERT_TRUE(
        waitUntil([&] { return window.isSerialOpen(names.index) && window.isUdpConnected(names.index); }));
    ConnectHelper* link = window.connector(names.index);

    QElapsedTimer unplugged;
    unplugged.start();
    device.close();
    ASSERT_TRUE(waitUntil([&] { return !window.isSerialOpen(names.index); }, 10000));
    std::printf("serial side shown closed %lld ms after the pty closed\n", (long long)unplugged.elapsed());
    EXPECT_EQ(link->serialHandler(), nullptr);
    EXPECT_TRUE(w.serialSelectable());
    EXPECT_EQ(w.open->styleSheet(), imagesOf("on"));
    EXPECT_TRUE(window.isUdpConnected(names.index)) << "the UDP side stays";
    EXPECT_TRUE(link->datagramHandler()->isOpen());
    QMetaObject::invokeMethod(&window, "updateDisplay", Qt::DirectConnection);
    EXPECT_EQ(window.linkStates().value(names.index * 2), MainWindow::LinkNone);

    // The device is back: the open button opens it again.
    SerialLine back;
    ASSERT_TRUE(back.openPty(portName.toStdString(), error)) << error;
    click(w.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(names.index); }));
    EXPECT_EQ(link->portName(), portName);
    if (names.index == MainWindow::Flight) {
        const QByteArray frame = makeFrameOfSize(0xC0, 64, 5);
        ASSERT_TRUE(back.write(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size())));
        EXPECT_EQ(plugin.receive(3000).toHex(), frame.toHex()) << "the reopened link relays";
    }
}

INSTANTIATE_TEST_SUITE_P(EditionLinks, Unplug, ::testing::Range(0, linkCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kLinkNames[info.param].label);
                         });

}  // namespace
