// Auto-detection driven through the real MainWindow: the FCS, gimbal-line and
// tracker-board emulators on ptys, offered as USB ports; every device found
// opens its link at the detected port and baud rate and the default UDP
// endpoints, with the relay handlers the console registers at start.
#include "ControlTestSupport.h"
#include "FcsEmulator.h"
#include "GimbalLineEmulator.h"
#include "LinkKeyFile.h"
#include "PortHandler.h"
#include "TrackerBoardEmulator.h"
#include "UdpPeer.h"
#include "VkShellInstance.h"
#include "WindowTestSupport.h"
#include "udphandler.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace controltest;

namespace {

// Looks at the ports with an empty extra list in force, and counts only those that have both a
// vendor and a product identifier. The tests below skip when one exists, as a real device would
// join the candidates.
bool systemHasUsbSerialPorts()
{
    ExtraSerialPorts none({});
    for (const SerialPortEntry& p : SystemSerialPortCatalogue::instance().availablePorts())
        if (p.hasVendorIdentifier && p.hasProductIdentifier)
            return true;
    return false;
}

// The FCS emulator speaking on a pty of its own.
struct FcsOnPty
{
    // The order of these members matters: they are destroyed in reverse, so the emulator goes
    // before the line it speaks on, and the folder with its key file goes last.
    QTemporaryDir folder;
    SerialLine line;
    FcsEmulator fcs;

    bool start(std::string& error)
    {
        const std::string keys = QDir(folder.path()).filePath(QStringLiteral("keys")).toStdString();
        // The key file has to exist before the emulator starts, as its path is handed over in the
        // options. The first step that fails fills in error and ends the start.
        if (!vkflight::LinkKeyFile::writeRandom(keys, error) || !line.openPty(std::string(), error))
            return false;
        FcsEmulator::Options options;
        options.keyFile = keys;
        options.mode = FcsEmulator::Mode::FixedPulse;
        options.rateHz = 50;
        return fcs.start(line, options, error);
    }
    QString port() const { return QString::fromStdString(line.slaveName()); }
};

// The gimbal line and the tracker board, each on a pty of its own.
struct RelayDevicesOnPtys
{
    // The lines are declared before the emulators that use them, so they are destroyed after them.
    SerialLine gimbalLine, trackerLine;
    GimbalLineEmulator gimbal;
    TrackerBoardEmulator tracker;

    bool start(std::string& error)
    {
        // Both ptys are opened before either emulator starts, and the chain stops at the first
        // failure, leaving that step's message in error.
        return gimbalLine.openPty(std::string(), error) && trackerLine.openPty(std::string(), error) &&
               gimbal.start(gimbalLine, GimbalLineEmulator::Options(), error) &&
               tracker.start(trackerLine, TrackerBoardEmulator::Options(), error);
    }
    QString gimbalPort() const { return QString::fromStdString(gimbalLine.slaveName()); }
    QString trackerPort() const { return QString::fromStdString(trackerLine.slaveName()); }
};

// What one link should look like after an automatic opening: its index in the window, a label for
// failure messages and the local UDP port it should be bound to.
struct DefaultEndpoint
{
    MainWindow::LinkIndex link;
    const char* label;
    quint16 localPort;
    int type;
};

// The order has to match kLinkNames and the devicePort array in the test below, since one loop
// index reads all three.
const DefaultEndpoint kDefaults[] = {
    {MainWindow::Flight, "flight", 10000, 2},
    {MainWindow::Gimbal, "gimbal", 7870, 3},
    {MainWindow::Tracker, "tracker", 7860, 4},
};

TEST(WindowAutoOpen, FindsTheEditionsDevicesAndOpensEachLink)
{
    if (systemHasUsbSerialPorts())
        GTEST_SKIP() << "this machine has USB serial ports of its own";
    FcsOnPty fcs;
    std::string error;
    ASSERT_TRUE(fcs.start(error)) << error;
    RelayDevicesOnPtys relayDevices;
    ASSERT_TRUE(relayDevices.start(error)) << error;
    PtyPair silent;
    // A silent candidate first, so the devices are not simply the first port.
    QStringList ports{silent.slavePath(), fcs.port()};
    if (kFullEdition)
        ports << relayDevices.trackerPort() << relayDevices.gimbalPort();
    ExtraSerialPorts extra(ports);
    // Listed in link order: flight, gimbal, tracker. The ports are offered with the tracker before
    // the gimbal, so a link opened merely by position would get the wrong port.
    const QString devicePort[] = {fcs.port(), relayDevices.gimbalPort(), relayDevices.trackerPort()};
    // The peers take the plug-ins' ports before the window exists, so datagrams have a receiver
    // from the first one on. The gimbal and tracker links share the peer on 7690.
    UdpPeer flightPlugin(56000);
    UdpPeer gimbalPlugin(7690);
    ASSERT_TRUE(flightPlugin.isValid() && gimbalPlugin.isValid());

    MainWindow window;
    window.setViewMode(1);
    // The automatic path ignores what the user typed into the endpoint fields.
    for (int i = 0; i < linkCount(); ++i)
        LinkWidgets(window, kLinkNames[i]).localPort->setPlainText(QStringLiteral("4321"));

    std::vector<tdu4> results;
    QObject::connect(&window, &MainWindow::notifyAutoOpenResult,
                     [&](tdu4 found) { results.push_back(found); });
    std::vector<std::pair<float, int>> progress;
    QObject::connect(&window, &MainWindow::notifyAutoOpenProgress,
                     [&](float p, int ms) { progress.emplace_back(p, ms); });

    window.onAutoOpen();
    // Detection reports through signals, so the wait has to keep the event loop turning; it gives
    // up after 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }, 20000));
    const tdu4 required = VkShellInstance::instance().requiredDevices;
    EXPECT_EQ(results.front(), required);
    // The found devices are a bit mask: 0xE is bits 1 to 3 for the three devices, and 0x2 is bit 1
    // alone for the FCS.
    EXPECT_EQ(required, kFullEdition ? 0xEu : 0x2u);
    ASSERT_FALSE(progress.empty());
    // Each progress report pairs a fraction with a duration in milliseconds. The last one of the
    // first run goes to 1.0 over 10 seconds.
    EXPECT_EQ(progress.back(), std::make_pair(1.0f, 10000)) << "the first run animates to its end";

    for (int i = 0; i < linkCount(); ++i) {
        const DefaultEndpoint& d = kDefaults[i];
        SCOPED_TRACE(d.label);
        // The result signal is not taken as proof that the links are up, so each one is waited for
        // before its details are read.
        ASSERT_TRUE(waitUntil([&] { return window.isSerialOpen(d.link) && window.isUdpConnected(d.link); }));
        ConnectHelper* link = window.connector(d.link);
        EXPECT_EQ(link->portName(), devicePort[i]);
        EXPECT_EQ(link->baudRate(), 115200);
        EXPECT_TRUE(link->serialHandler()->isOpen());
        // The bound port is the default one, 10000 for flight, and not the 4321 typed into the
        // field above.
        EXPECT_EQ(link->datagramHandler()->boundPort(), d.localPort);
        LinkWidgets w(window, kLinkNames[i]);
        EXPECT_EQ(w.ports->currentText(), devicePort[i]);
        EXPECT_EQ(w.bauds->currentText(), QStringLiteral("115200"));
        // While a link is open its port choice and endpoint fields are locked.
        EXPECT_FALSE(w.serialSelectable());
        EXPECT_FALSE(w.udpEditable());
    }
    // Covers the links this edition does not have; with three links the loop does not run.
    for (int i = linkCount(); i < 3; ++i)
        EXPECT_FALSE(window.isSerialOpen(kDefaults[i].link)) << "the flight edition looks for the FCS only";

    // The FCS's commands reach the flight plug-in's port from the console's 10000.
    uint16_t from = 0;
    const QByteArray datagram = flightPlugin.receive(3000, &from);
    ASSERT_FALSE(datagram.isEmpty());
    EXPECT_EQ(from, 10000);
    // The cast matters: where char is signed, the byte 0xAB reads as -85 and would not compare
    // equal.
    EXPECT_EQ(uchar(datagram[0]), 0xAB);

    if (kFullEdition) {
        // The gimbal plug-in hears both relays: gimbal records from 7870, tracker records from 7860.
        std::set<uint16_t> sources;
        // Both relays send to the same port, so only the source port tells them apart. Up to 400
        // datagrams are read because one relay may send many before the other is heard.
        for (int n = 0; n < 400 && sources.size() < 2; ++n) {
            uint16_t source = 0;
            if (!gimbalPlugin.receive(3000, &source).isEmpty())
                sources.insert(source);
        }
        EXPECT_EQ(sources, (std::set<uint16_t>{7860, 7870}));
    }

    // A second run closes what is open and finds the same devices again.
    results.clear();
    window.onAutoOpen();
    // The open links are closed inside onAutoOpen() itself, so this is checked at once, before the
    // event loop runs and can open them again.
    EXPECT_FALSE(window.isSerialOpen(MainWindow::Flight));
    EXPECT_FALSE(window.isUdpConnected(MainWindow::Flight));
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }, 20000));
    EXPECT_EQ(results.front(), required);
    EXPECT_EQ(progress.back(), std::make_pair(1.0f, 0)) << "later runs end without animation";
    for (int i = 0; i < linkCount(); ++i)
        EXPECT_TRUE(waitUntil([&] {
            return window.isSerialOpen(kDefaults[i].link) && window.isUdpConnected(kDefaults[i].link);
        })) << kDefaults[i].label;
    // Throws away datagrams left from the first run, so the one received next shows that the
    // reopened link is relaying.
    flightPlugin.drain();
    EXPECT_FALSE(flightPlugin.receive(3000).isEmpty()) << "the reused UDP handler relays again";
}

TEST(WindowAutoOpen, NoSerialPortAtAllWarns)
{
    if (systemHasUsbSerialPorts())
        GTEST_SKIP() << "this machine has USB serial ports of its own";
    ExtraSerialPorts none({});
    MainWindow window;
    QSignalSpy noPort(&window, &MainWindow::notifyNoAviliableSerialPort);
    // Has to exist before onAutoOpen(), because the warning is a modal box that would otherwise
    // hold the test until someone closed it.
    ModalAnswerer boxes;
    window.onAutoOpen();
    EXPECT_EQ(noPort.count(), 1);
    EXPECT_EQ(boxes.seen.shown, 1);
    EXPECT_EQ(boxes.seen.title, MainWindow::tr("警告"));
    EXPECT_EQ(boxes.seen.text,
              MainWindow::tr("未检测到可用设备，请确保设备已上电，且已连接至电脑，然后尝试重新连接"));
    // The button must be usable again so that the user can connect a device and retry.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("btnAutoOpen"))->isEnabled());
}

// The detector's announcements, fed to the window's slot as the detector makes them.
TEST(WindowAutoOpen, ADeviceReportedTwiceTogglesItsLink)
{
    PtyPair pty;
    MainWindow window;
    // Calls the slot by its name through the meta-object, with argument types that have to match
    // its signature. On the window's own thread the call runs directly and is finished when
    // announce() returns.
    auto announce = [&](int type) {
        QMetaObject::invokeMethod(&window, "onOpenSerialPort", Q_ARG(int, type),
                                  Q_ARG(QString, pty.slavePath()), Q_ARG(int, 115200));
    };
    announce(2);
    ASSERT_TRUE(waitUntil([&] {
        return window.isSerialOpen(MainWindow::Flight) && window.isUdpConnected(MainWindow::Flight);
    }));
    EXPECT_EQ(window.connector(MainWindow::Flight)->datagramHandler()->boundPort(), 10000);

    announce(2);
    // Closing is immediate, unlike the opening above, so no wait is needed. Both handlers are gone
    // afterwards, and the connector gives null for them.
    EXPECT_FALSE(window.isSerialOpen(MainWindow::Flight));
    EXPECT_FALSE(window.isUdpConnected(MainWindow::Flight));
    EXPECT_EQ(window.connector(MainWindow::Flight)->serialHandler(), nullptr);
    EXPECT_EQ(window.connector(MainWindow::Flight)->datagramHandler(), nullptr);

    // Numbers on both sides of the device range, and one far outside it, must open nothing. The
    // short spin gives a delayed opening time to show before the three links are checked.
    for (int other : {0, 1, 5, 99}) {
        announce(other);
        spin(50);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(window.isSerialOpen(kDefaults[i].link)) << other;
    }
}

}  // namespace
