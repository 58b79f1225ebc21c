// A serial device that goes away while its link is open (a closed pty): the
// window shows the serial side closed, the UDP side stays, and the port opens
// again once the device is back under the same name.
#include "ControlTestSupport.h"
#include "SerialLine.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"
#include "udphandler.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace controltest;

namespace {

// The parameter is an index into kLinkNames, so each test body runs once per link panel of the
// edition.
class Unplug : public ::testing::TestWithParam<int>
{};

TEST_P(Unplug, ClosedPtyShowsTheSerialSideClosedAndReopens)
{
    const LinkNames& names = kLinkNames[GetParam()];
    // Declared before the device and the window, so the folder that holds the port name is removed
    // after both are gone.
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
    // Fetched once and used again after the loss and the reopening: the helper stays, while its
    // serial handler goes.
    ConnectHelper* link = window.connector(names.index);

    QElapsedTimer unplugged;
    unplugged.start();
    device.close();
    // The window notices the loss some time after the close, so the state is polled, for at most
    // 10 s.
    ASSERT_TRUE(waitUntil([&] { return !window.isSerialOpen(names.index); }, 10000));
    std::printf("serial side shown closed %lld ms after the pty closed\n", (long long)unplugged.elapsed());
    EXPECT_EQ(link->serialHandler(), nullptr);
    EXPECT_TRUE(w.serialSelectable());
    // The button shows the "on" images while the port is closed and the "off" images while it is
    // open.
    EXPECT_EQ(w.open->styleSheet(), imagesOf("on"));
    EXPECT_TRUE(window.isUdpConnected(names.index)) << "the UDP side stays";
    EXPECT_TRUE(link->datagramHandler()->isOpen());
    // Runs the display tick directly instead of waiting for the window's timer.
    QMetaObject::invokeMethod(&window, "updateDisplay", Qt::DirectConnection);
    // Each link has two entries, serial at index * 2 and UDP right after it; the tracker, index 2,
    // has 4 and 5.
    EXPECT_EQ(window.linkStates().value(names.index * 2), MainWindow::LinkNone);

    // The device is back: the open button opens it again.
    SerialLine back;
    ASSERT_TRUE(back.openPty(portName.toStdString(), error)) << error;
    click(w.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(names.index); }));
    EXPECT_EQ(link->portName(), portName);
    // The flight link is expected to pass this frame on unchanged, so the peer's datagram can be
    // compared byte for byte.
    if (names.index == MainWindow::Flight) {
        const QByteArray frame = makeFrameOfSize(0xC0, 64, 5);
        ASSERT_TRUE(back.write(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size())));
        EXPECT_EQ(plugin.receive(3000).toHex(), frame.toHex()) << "the reopened link relays";
    }
}

// Bytes by which auto-detection knows each link's device.
QByteArray deviceBytes(MainWindow::LinkIndex link)
{
    // The tracker falls to the default branch and gets a board status frame.
    switch (link) {
    case MainWindow::Flight:
        return makeFrameOfSize(0xC0, 64, 5);
    case MainWindow::Gimbal:
        return makeFrameOfSize(0x40, 8, 1);
    default:
        return QByteArray::fromHex("bb011000200002ee");
    }
}

// A device that comes back, under its old name or another one, is found by
// the reconnection and its link reopens by itself on the same baud rate; the
// detailed view says it was searching and where the device is back.
TEST_P(Unplug, LostDeviceIsReopenedByItself)
{
    const LinkNames& names = kLinkNames[GetParam()];
    QTemporaryDir folder;
    const QString first = folder.path() + QStringLiteral("/adapter");
    const QString other = folder.path() + QStringLiteral("/adapter-moved");
    std::string error;
    // Held by pointer because each round of the loop below replaces the device with the one that
    // came back.
    auto device = std::make_unique<SerialLine>();
    ASSERT_TRUE(device->openPty(first.toStdString(), error)) << error;
    // Both names are registered from the start, as the second round brings the device back under
    // the other one.
    ExtraSerialPorts extra({first, other});
    UdpPeer plugin;
    const quint16 consolePort = freeUdpPort();

    MainWindow window;
    window.setViewMode(0);
    QSignalSpy lostSignals(&window, &MainWindow::notifySerialLost);
    window.setViewMode(1);
    LinkWidgets w(window, names);
    click(w.search);
    w.ports->setCurrentText(first);
    // Compared again after each reopening, to show that the reconnection keeps the chosen rate.
    w.bauds->setCurrentText(QStringLiteral("57600"));
    w.localPort->setPlainText(QString::number(consolePort));
    w.remotePort->setPlainText(plugin.portText());
    click(w.open);
    click(w.connect);
    ASSERT_TRUE(
        waitUntil([&] { return window.isSerialOpen(names.index) && window.isUdpConnected(names.index); }));
    ConnectHelper* link = window.connector(names.index);
    // The state label read in the loop shows its words in view mode 0.
    window.setViewMode(0);

    // The first round returns under the old name. The second unplugs that same port and returns as
    // adapter-moved.
    for (const QString& comesBackAs : {first, other}) {
        SCOPED_TRACE(comesBackAs.toStdString());
        device->close();
        ASSERT_TRUE(waitUntil([&] { return window.isSerialLost(names.index); }, 10000));
        EXPECT_FALSE(window.isSerialOpen(names.index));
        // takeLast() must not be called on an empty list, so this check is fatal.
        ASSERT_FALSE(lostSignals.isEmpty());
        EXPECT_EQ(lostSignals.takeLast(), (QList<QVariant>{int(names.index), true}));
        QMetaObject::invokeMethod(&window, "updateDisplay", Qt::DirectConnection);
        // In the order of the link indexes: flight, gimbal, tracker.
        const char* const labels[] = {"imagePortRate", "imageGimbalPortRate", "imgTrackerPortRate"};
        QLabel* state = window.findChild<QLabel*>(QLatin1String(labels[names.index]));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->text(), MainWindow::tr("StatusSearching"));

        // Gone for a while, then back and talking.
        waitUntil([] { return false; }, 1200);
        // The wait above has a condition that is never true, so it used up its full 1200 ms with
        // the device gone.
        auto back = std::make_unique<SerialLine>();
        ASSERT_TRUE(back->openPty(comesBackAs.toStdString(), error)) << error;
        QElapsedTimer sinceBack;
        sinceBack.start();
        const QByteArray bytes = deviceBytes(names.index);
        // The bytes are written again at every poll until the link is open, so recognition does
        // not depend on one write falling at the right moment.
        ASSERT_TRUE(waitUntil(
            [&] {
                back->write(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
                return window.isSerialOpen(names.index);
            },
            5000));
        std::printf("%s link reopened by itself %lld ms after the device came back as %s\n", names.label,
                    (long long)sinceBack.elapsed(), qPrintable(comesBackAs));
        // Stricter than the 5 s wait above, so a reopening after 4 s still prints its time before
        // it fails here.
        EXPECT_LT(sinceBack.elapsed(), 3000);
        EXPECT_FALSE(window.isSerialLost(names.index));
        EXPECT_EQ(lostSignals.takeLast(), (QList<QVariant>{int(names.index), false}));
        EXPECT_EQ(link->portName(), comesBackAs);
        EXPECT_EQ(link->baudRate(), 57600) << "on the same settings";
        EXPECT_EQ(w.ports->currentText(), comesBackAs);
        EXPECT_FALSE(w.ports->toolTip().isEmpty()) << "says it reconnected";
        EXPECT_EQ(w.open->styleSheet(), imagesOf("off"));
        EXPECT_TRUE(window.isUdpConnected(names.index));
        if (names.index == MainWindow::Flight) {
            // The recognition frames written above may have been relayed as well. They are
            // drained, and any late ones are passed over by the polling below, which looks for a
            // frame built with 9 instead of 5.
            plugin.drain();
            const QByteArray frame = makeFrameOfSize(0xC0, 64, 9);
            ASSERT_TRUE(
                back->write(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size())));
            EXPECT_TRUE(waitUntil([&] { return plugin.receive(50).toHex() == frame.toHex(); }))
                << "the reopened link relays";
        }
        // Keeps the live device open beyond this round, so the next round has something to unplug.
        // Left in `back`, it would be destroyed at the end of the loop body.
        device = std::move(back);
    }
}

// The operator's auto-open takes over from the reconnection.
TEST_P(Unplug, AutoOpenStopsLookingForTheLostDevice)
{
    const LinkNames& names = kLinkNames[GetParam()];
    QTemporaryDir folder;
    const QString portName = folder.path() + QStringLiteral("/adapter");
    std::string error;
    SerialLine device;
    ASSERT_TRUE(device.openPty(portName.toStdString(), error)) << error;
    ExtraSerialPorts extra({portName});
    MainWindow window;
    window.setViewMode(1);
    LinkWidgets w(window, names);
    click(w.search);
    w.ports->setCurrentText(portName);
    click(w.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(names.index); }));
    device.close();
    ASSERT_TRUE(waitUntil([&] { return window.isSerialLost(names.index); }, 10000));
    // The device is still gone, so a reopening cannot be what clears the lost state. The check
    // follows without a wait: the flag has to be down when the call returns.
    window.onAutoOpen();
    EXPECT_FALSE(window.isSerialLost(names.index));
}

// Range() excludes its end: linkCount() of 3 gives 0, 1 and 2, and 1 gives the flight link alone.
INSTANTIATE_TEST_SUITE_P(EditionLinks, Unplug, ::testing::Range(0, linkCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The label becomes part of the test's name, so it must be unique and
                             // hold no spaces or punctuation.
                             return std::string(kLinkNames[info.param].label);
                         });

}  // namespace
