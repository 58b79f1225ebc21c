// Link-state monitoring: counts against thresholds, the status words and the
// debug numbers, and the state map published each tick.
#include "ControlTestSupport.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <thread>

using namespace controltest;

namespace {

using State = MainWindow::LinkState;

// Follows frame counts on their way to link states, status words and debug numbers, first through
// linkStateOf() alone and then through a real window with counted traffic. A display tick takes
// what was counted since the tick before and publishes a map of six keys through notifyLinkState.
// The words follow in view mode 0 and the numbers in view mode 1. FlightRates relies on an order
// that measure() keeps: one tick to discard old counts, then the traffic, then one tick to read
// it.
TEST(LinkState, CountsAgainstThresholds)
{
    // Zero is none for all six keys. Strong begins at 40 on keys 0 to 3 and at 6 on keys 4 and 5,
    // so a count of 39 is weak on key 3 and strong on key 4. The rows sit on both sides of each
    // limit.
    const struct
    {
        int count;
        State fcsSide;      // keys 0 to 3
        State trackerSide;  // keys 4 and 5
    } rows[] = {
        {0, MainWindow::LinkNone, MainWindow::LinkNone},
        {1, MainWindow::LinkWeak, MainWindow::LinkWeak},
        {5, MainWindow::LinkWeak, MainWindow::LinkWeak},
        {6, MainWindow::LinkWeak, MainWindow::LinkStrong},
        {39, MainWindow::LinkWeak, MainWindow::LinkStrong},
        {40, MainWindow::LinkStrong, MainWindow::LinkStrong},
        {250, MainWindow::LinkStrong, MainWindow::LinkStrong},
    };
    for (const auto& r : rows)
        for (int key = 0; key < 6; ++key)
            EXPECT_EQ(MainWindow::linkStateOf(key, r.count), key < 4 ? r.fcsSide : r.trackerSide)
                << "key " << key << " count " << r.count;
}

TEST(LinkState, NothingOpenNoTicksAndGreyWords)
{
    MainWindow window;
    int ticks = 0;
    QObject::connect(&window, &MainWindow::notifyLinkState, [&](QMap<int, int>) { ++ticks; });
    // Longer than the one-second tick, so a running timer would have fired at least once.
    spin(1300);
    EXPECT_FALSE(window.isDisplayTimerRunning());
    EXPECT_EQ(ticks, 0);
    for (const char* name : {"imagePortRate", "imageUdpRate", "imgTrackerPortRate"}) {
        auto* label = window.findChild<QLabel*>(QLatin1String(name));
        // The expected word goes through the same translation as the label, so the check does not
        // depend on the language loaded.
        EXPECT_EQ(label->text(), MainWindow::tr("StatusUnConnect")) << name;
        EXPECT_EQ(label->styleSheet(), QStringLiteral("color:rgb(89, 87, 87)")) << name;
    }
}

// The flight link open on a pty and a loopback peer; the test sends a known
// number of frames each way and then runs one display tick itself. No event
// loop runs in between, so the window's own timer cannot take the counts.
class FlightRates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        window.setViewMode(0);
        // A functor connected without a context object runs inside the emit, so lastMap and ticks
        // are up to date as soon as tick() returns.
        QObject::connect(&window, &MainWindow::notifyLinkState, [this](QMap<int, int> m) {
            lastMap = m;
            ++ticks;
        });
        LinkWidgets w(window, kLinkNames[0]);
        // The pty is put straight into the list, so no search and no offered port is needed here.
        w.ports->clear();
        w.ports->addItem(pty.slavePath());
        w.localPort->setPlainText(QString::number(consolePort));
        w.remotePort->setPlainText(plugin.portText());
        click(w.open);
        click(w.connect);
        ASSERT_TRUE(waitUntil([&] {
            return window.isSerialOpen(MainWindow::Flight) && window.isUdpConnected(MainWindow::Flight);
        }));
    }

    // Called by name and run before the call returns. If no slot of that name were found, nothing
    // would be published and the tick count checked in measure() would show it.
    void tick() { QMetaObject::invokeMethod(&window, "updateDisplay", Qt::DirectConnection); }

    // Sends `frames` frames into the serial side and `datagrams` datagrams
    // into the UDP side, waits until the last of each has crossed, then ticks.
    void measure(int frames, int datagrams)
    {
        // Sequence numbers restart at 0 in each round, so a leftover frame could be taken for this
        // round's last one. Old data is drained before the tick that drops the old counts.
        pty.drain();
        plugin.drain();
        tick();  // starts the second the test measures
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(pty.write(makeFrameOfSize(0xC0, 64, uchar(i))));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (frames > 0) {
            // Frames keep their order on the serial line, so once the last has come out as a
            // datagram, those before it have been read and counted. The number is one byte, which
            // keeps the last frame unique for up to 256 frames.
            const QByteArray last = makeFrameOfSize(0xC0, 64, uchar(frames - 1));
            QByteArray got;
            for (int n = 0; n < frames && got != last; ++n)
                got = plugin.receive(3000);
            ASSERT_EQ(got.toHex(), last.toHex());
        }
        QByteArray written;
        for (int i = 0; i < datagrams; ++i) {
            // Spaced beyond the handler's 10 ms acceptance gap, so each is relayed.
            ASSERT_TRUE(plugin.sendTo(consolePort, makeFrameOfSize(0x63, 20, uchar(i))));
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        if (datagrams > 0) {
            // Waits for the last one on the serial side (or, should the handler
            // have dropped it as too close to the one before, for the time it
            // surely took to read it): either way every datagram is counted.
            const QByteArray last = makeFrameOfSize(0x63, 20, uchar(datagrams - 1));
            // A serial stream has no message borders, so pieces are collected until the last frame
            // is complete. Thirty reads of 100 ms bound the wait at about 3 s.
            QByteArray tail;
            for (int waited = 0; !tail.contains(last) && waited < 30; ++waited)
                tail += pty.read(last.size(), 100);
        }
        // Taken right before the tick, so the check below proves that one tick publishes exactly
        // one map.
        const int before = ticks;
        tick();
        ASSERT_EQ(ticks, before + 1);
    }

    // The pty and the peer are declared before the window and so outlive it; the port number is
    // also ready before the window is built.
    PtyPair pty;
    UdpPeer plugin;
    const quint16 consolePort = freeUdpPort();
    MainWindow window;
    QMap<int, int> lastMap;
    int ticks = 0;
};

TEST_F(FlightRates, StrongThenWeakThenNoneAsTheRateDrops)
{
    // The rows 40/39 and 39/40 put the two sides on opposite sides of the limit, which would
    // expose swapped keys or a shared counter.
    const struct
    {
        int frames;
        int datagrams;
        State serial;
        State udp;
        const char* serialWord;
        const char* udpWord;
        const char* serialColour;
    } rows[] = {
        {45, 45, MainWindow::LinkStrong, MainWindow::LinkStrong, "StatusStrong", "StatusStrong",
         "color:rgb(0, 154, 62)"},
        {40, 39, MainWindow::LinkStrong, MainWindow::LinkWeak, "StatusStrong", "StatusWeak",
         "color:rgb(0, 154, 62)"},
        {39, 40, MainWindow::LinkWeak, MainWindow::LinkStrong, "StatusWeak", "StatusStrong",
         "color:rgb(230, 0, 18)"},
        {3, 1, MainWindow::LinkWeak, MainWindow::LinkWeak, "StatusWeak", "StatusWeak",
         "color:rgb(230, 0, 18)"},
        {0, 0, MainWindow::LinkNone, MainWindow::LinkNone, "StatusUnConnect", "StatusUnConnect",
         "color:rgb(89, 87, 87)"},
    };
    auto* serialWord = window.findChild<QLabel*>(QStringLiteral("imagePortRate"));
    auto* udpWord = window.findChild<QLabel*>(QStringLiteral("imageUdpRate"));
    auto* serialNumber = window.findChild<QLabel*>(QStringLiteral("lPortRate"));
    // The rows share one window whose link stays open, so each has to replace the words of the row
    // before. In the last row the link is open but silent and reads the same as a closed one.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.frames << " frames, " << r.datagrams << " datagrams");
        measure(r.frames, r.datagrams);
        // The map has all six keys although one link is open, so a listener need not handle
        // missing ones.
        ASSERT_EQ(lastMap.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(lastMap.value(0), r.serial);
        EXPECT_EQ(lastMap.value(1), r.udp);
        for (int key = 2; key < 6; ++key)
            EXPECT_EQ(lastMap.value(key), MainWindow::LinkNone) << "closed links read none, key " << key;
        EXPECT_EQ(window.linkStates(), lastMap);
        EXPECT_EQ(serialWord->text(), MainWindow::tr(r.serialWord));
        EXPECT_EQ(serialWord->styleSheet(), QLatin1String(r.serialColour));
        EXPECT_EQ(udpWord->text(), MainWindow::tr(r.udpWord));
        EXPECT_EQ(serialNumber->text(), QStringLiteral("0")) << "the numbers rest in release mode";
    }
}

TEST_F(FlightRates, DebugModeShowsCountsAndFreezesTheWords)
{
    measure(41, 0);
    auto* serialWord = window.findChild<QLabel*>(QStringLiteral("imagePortRate"));
    auto* serialNumber = window.findChild<QLabel*>(QStringLiteral("lPortRate"));
    auto* udpNumber = window.findChild<QLabel*>(QStringLiteral("lUdpRate"));
    EXPECT_EQ(serialWord->text(), MainWindow::tr("StatusStrong"));

    window.setViewMode(1);
    // Seven frames are weak, so the word would change here if debug mode updated it. The opening
    // tick of measure() already runs in debug mode, and the second tick overwrites its numbers
    // with 7 and 2.
    measure(7, 2);
    EXPECT_EQ(serialNumber->text(), QStringLiteral("7"));
    EXPECT_EQ(udpNumber->text(), QStringLiteral("2"));
    EXPECT_EQ(serialWord->text(), MainWindow::tr("StatusStrong")) << "the words keep the last release tick";
    EXPECT_EQ(lastMap.value(0), MainWindow::LinkWeak) << "the map is published in either mode";

    window.setViewMode(0);
    // No traffic makes both labels tell: the word has to change, and the number would drop to 0 if
    // release mode still wrote it.
    measure(0, 0);
    EXPECT_EQ(serialWord->text(), MainWindow::tr("StatusUnConnect"));
    EXPECT_EQ(serialNumber->text(), QStringLiteral("7")) << "the numbers keep the last debug tick";
}

TEST_F(FlightRates, TheTimerTicksOnItsOwnAndKeepsTickingAfterClosing)
{
    EXPECT_TRUE(window.isDisplayTimerRunning());
    const int before = ticks;
    // Unlike measure(), this wait lets the event loop run, so the window's own timer delivers the
    // tick.
    ASSERT_TRUE(waitUntil([&] { return ticks > before; }, 3000));
    EXPECT_EQ(lastMap.size(), 6);

    LinkWidgets w(window, kLinkNames[0]);
    click(w.open);
    click(w.connect);
    // Read after both clicks, so the tick waited for next comes after the closing.
    const int closed = ticks;
    ASSERT_TRUE(waitUntil([&] { return ticks > closed; }, 3000));
    EXPECT_TRUE(window.isDisplayTimerRunning());
    // Closing does not stop the timer, so listeners go on receiving maps, now with LinkNone for
    // all six keys.
    for (int key = 0; key < 6; ++key)
        EXPECT_EQ(lastMap.value(key), MainWindow::LinkNone);
}

}  // namespace
