// Opening and closing each link by hand with the detailed view's buttons,
// and the boxes a failed open shows, on real ptys and loopback sockets.
#include "ControlTestSupport.h"
#include "PortHandler.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"
#include "udphandler.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Presses the link buttons of a real window whose serial side is a pty and whose UDP side is a
// local peer, so opening, relaying and closing all really happen. A click starts an opening whose
// result arrives later, so the tests wait for the window's flag before they look at widgets or
// handlers. Once both flight sides are up, frames are sent through in both directions. Sequence
// numbers differ from one exchange to the next, so a leftover frame cannot pass for a new one.
QByteArray fcsFrame(uchar seq)
{
    return makeFrameOfSize(0xC0, 64, seq);
}

// Frames cross the flight link both ways.
void expectFlightRelays(PtyPair& pty, UdpPeer& plugin, quint16 consolePort, uchar seq)
{
    // The two directions use seq and seq + 1, so an echo of the first frame would not match the
    // second. Hex text keeps a mismatch readable.
    const QByteArray up = fcsFrame(seq);
    ASSERT_TRUE(pty.write(up));
    EXPECT_EQ(plugin.receive(3000).toHex(), up.toHex()) << "serial to UDP";
    const QByteArray down = fcsFrame(uchar(seq + 1));
    ASSERT_TRUE(plugin.sendTo(consolePort, down));
    EXPECT_EQ(pty.read(down.size(), 3000).toHex(), down.toHex()) << "UDP to serial";
}

// The parameter is an index into kLinkNames, so the same steps run for the links of the edition
// being built.
class LinkButtons : public ::testing::TestWithParam<int>
{};

TEST_P(LinkButtons, OpenAndCloseBothSidesByHand)
{
    const LinkNames& names = kLinkNames[GetParam()];
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    // Set before the window is built, so its start and the later search both see the pty.
    ExtraSerialPorts extra({pty.slavePath()});
    UdpPeer plugin;
    const quint16 localPort = freeUdpPort();

    MainWindow window;
    window.setViewMode(1);
    LinkWidgets w(window, names);
    ASSERT_TRUE(w.valid());
    ConnectHelper* link = window.connector(names.index);

    // Emptied first, so that a hit below comes from the search and not from entries the list
    // already had.
    w.ports->clear();
    click(w.search);
    ASSERT_GE(w.ports->findText(pty.slavePath()), 0) << "the search lists the offered port";
    w.ports->setCurrentText(pty.slavePath());
    w.bauds->setCurrentText(QStringLiteral("57600"));

    click(w.open);
    EXPECT_FALSE(window.isSerialOpen(names.index)) << "only the result callback sets the flag";
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(names.index); }));
    EXPECT_EQ(link->portName(), pty.slavePath());
    EXPECT_EQ(link->baudRate(), 57600);
    EXPECT_TRUE(link->serialHandler()->isOpen());
    EXPECT_FALSE(w.serialSelectable());
    // The button shows what the next click will do: off while the port is open, on while it is
    // closed.
    EXPECT_EQ(w.open->styleSheet(), imagesOf("off"));
    // One open side is enough to start the display timer; UDP is not connected yet.
    EXPECT_TRUE(window.isDisplayTimerRunning());

    w.localPort->setPlainText(QString::number(localPort));
    w.remotePort->setPlainText(plugin.portText());
    click(w.connect);
    ASSERT_TRUE(waitUntil([&] { return window.isUdpConnected(names.index); }));
    EXPECT_EQ(link->datagramHandler()->boundPort(), localPort);
    EXPECT_FALSE(w.udpEditable());
    EXPECT_EQ(w.connect->styleSheet(), imagesOf("disconnect"));

    if (names.index == MainWindow::Flight)
        expectFlightRelays(pty, plugin, localPort, 1);

    // Closing differs from opening: the flag, the handler pointer and the widgets are checked
    // right after the click, without a wait. The UDP side is still up at this point.
    click(w.open);
    EXPECT_FALSE(window.isSerialOpen(names.index));
    EXPECT_EQ(link->serialHandler(), nullptr);
    EXPECT_TRUE(w.serialSelectable());
    EXPECT_EQ(w.open->styleSheet(), imagesOf("on"));

    click(w.connect);
    EXPECT_FALSE(window.isUdpConnected(names.index));
    EXPECT_EQ(link->datagramHandler(), nullptr);
    EXPECT_TRUE(w.udpEditable());
    EXPECT_EQ(w.connect->styleSheet(), imagesOf("connection"));
    // Closed on the link's thread, without the GUI thread waiting for it.
    EXPECT_TRUE(waitUntil([&] { return UdpPeer(localPort).isValid(); })) << "the local port is free again";

    // Open again: the same buttons work a second time.
    click(w.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(names.index); }));
    click(w.connect);
    // The port fields were not touched, so this binds the same local port that the close had to
    // release.
    ASSERT_TRUE(waitUntil([&] { return window.isUdpConnected(names.index); }));
    if (names.index == MainWindow::Flight)
        expectFlightRelays(pty, plugin, localPort, 9);
}

INSTANTIATE_TEST_SUITE_P(EditionLinks, LinkButtons, ::testing::Range(0, linkCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The label becomes part of the test name, for which the framework
                             // wants unique letters and digits.
                             return std::string(kLinkNames[info.param].label);
                         });

TEST(LinkFailures, BoundUdpPortAndMissingSerialPortShowTheirBoxes)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    const QString missing = QStringLiteral("/tmp/tolvo-no-such-serial-port");
    // The missing path is offered too, because a combo box that is not editable can select just
    // what its list holds.
    ExtraSerialPorts extra({pty.slavePath(), missing});
    UdpPeer plugin;
    UdpPeer holder;  // holds the port a link will fail to bind
    ASSERT_TRUE(holder.isValid());
    const quint16 flightPort = freeUdpPort();

    MainWindow window;
    window.setViewMode(1);
    LinkWidgets flight(window, kLinkNames[0]);

    // The flight link works throughout; the failures happen beside it.
    flight.ports->setCurrentText(pty.slavePath());
    click(flight.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(MainWindow::Flight); }));

    struct Failure
    {
        int link;
        bool udp;
        const char* text;
    };
    // The flight row has to come first: its UDP side is still closed then, and the retry at the
    // end of that round connects it for the relay checks of later rows.
    std::vector<Failure> failures = {{0, true, "Udp连接失败"}};
    if (kFullEdition) {
        failures.push_back({1, true, "Udp连接失败"});
        failures.push_back({2, false, "打开串口失败"});
        failures.push_back({1, false, "打开串口失败"});
    }
    bool flightUdpUp = false;
    for (const Failure& f : failures) {
        const LinkNames& names = kLinkNames[f.link];
        SCOPED_TRACE(std::string(names.label) + (f.udp ? " udp" : " serial"));
        LinkWidgets w(window, names);
        // Made before the click, so its timer is already running when the box appears. A new one
        // for each round starts the count at zero.
        ModalAnswerer boxes;
        if (f.udp) {
            w.localPort->setPlainText(holder.portText());
            w.remotePort->setPlainText(plugin.portText());
            click(w.connect);
        } else {
            w.ports->setCurrentText(missing);
            click(w.open);
        }
        ASSERT_TRUE(waitUntil([&] { return boxes.seen.shown > 0; }));
        // The answerer counts a box before it presses the button, so the box may still be up here.
        // The state is checked once it is gone.
        waitUntil([&] { return !QApplication::activeModalWidget(); });
        EXPECT_EQ(boxes.seen.shown, 1);
        EXPECT_EQ(boxes.seen.title, QStringLiteral("错误"));
        EXPECT_EQ(boxes.seen.text, QString::fromUtf8(f.text));
        EXPECT_FALSE(window.isUdpConnected(names.index));
        // True for the flight row alone: its serial side was opened before the loop and outlives
        // the UDP failure, while the other links have no open port.
        EXPECT_EQ(window.isSerialOpen(names.index), names.index == MainWindow::Flight)
            << "the other side stays";
        EXPECT_TRUE(f.udp ? w.udpEditable() : w.serialSelectable()) << "disabled only on success";
        ConnectHelper* link = window.connector(names.index);
        // The casts give both branches of the conditional one common type.
        const QObject* side = f.udp ? static_cast<QObject*>(link->datagramHandler())
                                    : static_cast<QObject*>(link->serialHandler());
        EXPECT_EQ(side, nullptr) << "the failed side is closed";

        if (!flightUdpUp) {
            // Retried on a free port, the flight link connects.
            flight.localPort->setPlainText(QString::number(flightPort));
            click(flight.connect);
            ASSERT_TRUE(waitUntil([&] { return window.isUdpConnected(MainWindow::Flight); }));
            flightUdpUp = true;
        }
        // Gives each round its own pair of numbers: 2 and 3 for flight UDP, 18 and 19 for link 1
        // UDP, 36 and 37 for link 2 serial.
        expectFlightRelays(pty, plugin, flightPort, uchar(f.link * 16 + (f.udp ? 2 : 4)));
    }

    // The flight serial side itself: a missing port fails, the UDP side stays connected.
    click(flight.open);
    ASSERT_FALSE(window.isSerialOpen(MainWindow::Flight));
    flight.ports->setCurrentText(missing);
    ModalAnswerer boxes;
    click(flight.open);
    ASSERT_TRUE(waitUntil([&] { return boxes.seen.shown > 0; }));
    EXPECT_EQ(boxes.seen.text, QStringLiteral("打开串口失败"));
    EXPECT_FALSE(window.isSerialOpen(MainWindow::Flight));
    EXPECT_TRUE(flight.serialSelectable());
    EXPECT_TRUE(window.isUdpConnected(MainWindow::Flight));
    EXPECT_TRUE(window.connector(MainWindow::Flight)->datagramHandler()->isOpen());

    // The failure left the selectors usable, so choosing the pty again is enough. The UDP side was
    // not reopened, and frames cross it again.
    flight.ports->setCurrentText(pty.slavePath());
    click(flight.open);
    ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(MainWindow::Flight); }));
    expectFlightRelays(pty, plugin, flightPort, 0x70);
}

}  // namespace
