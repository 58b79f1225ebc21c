// Link-state monitoring of the gimbal and tracker links: known numbers of
// gimbal-line frames, status datagrams, board frames and tracker commands sent
// through the window's own links, then a display tick; and the display tick's
// period on the test's clock.
#include "ControlTestSupport.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"

#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace controltest;

namespace {

using State = MainWindow::LinkState;

// One gimbal command item (0x40): value 1 = seq, value 2 = -seq, no zoom request.
QByteArray gimbalCommandFrame(int seq)
{
    QByteArray data(8, '\0');
    data[0] = char(seq & 0xFF);
    data[1] = char(seq >> 8);
    data[4] = char(-seq & 0xFF);
    data[5] = char((-seq >> 8) & 0xFF);
    return makeFrame({{0x40, data}});
}

// The gimbal plug-in's 19-byte status: not tracking, yaw 12.3, pitch -46.5.
const QByteArray kStatus = QByteArray::fromHex("00 7b 00 00 00 2f fe 00 00 00 00 00 00 e1 96 00 00 00 00");

// A board status frame: tracking at x 16, y 32.
const QByteArray kBoardStatus = QByteArray::fromHex("bb 01 10 00 20 00 02 ee");

// Tracker commands: "none", which the console counts and otherwise ignores,
// and a release, which the next 50 ms tick answers with frame A.
const QByteArray kOtherCommand = QByteArray::fromHex("04 00 00 07 00 00 00 00 00 00 00 00 00 00");
const QByteArray kRelease = QByteArray::fromHex("04 01 00 07 00 00 00 00 00 00 00 00 00 00");

// The gimbal and tracker links open through their panels, each on a pty and
// a loopback peer. Ticks are run by the test, with no event loop in between
// (the window's own timer cannot take the counts).
class RelayRates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gimbalLine.isValid());
        ASSERT_TRUE(board.isValid());
        window.setViewMode(0);
        QObject::connect(&window, &MainWindow::notifyLinkState, [this](QMap<int, int> m) {
            lastMap = m;
            ++ticks;
            tickTimes.push_back(clock.elapsed());
        });
        clock.start();
        open(kLinkNames[1], gimbalLine, gimbalPort, gimbalPlugin);
        open(kLinkNames[2], board, trackerPort, trackerPlugin);
        ASSERT_TRUE(waitUntil([&] {
            return window.isSerialOpen(MainWindow::Gimbal) && window.isUdpConnected(MainWindow::Gimbal) &&
                   window.isSerialOpen(MainWindow::Tracker) && window.isUdpConnected(MainWindow::Tracker);
        }));
        // The first gimbal item marks the gimbal line; its own frame is not counted.
        ASSERT_TRUE(gimbalLine.write(gimbalCommandFrame(0)));
        ASSERT_FALSE(gimbalPlugin.receive(3000).isNull());
    }

    void open(const LinkNames& names, PtyPair& pty, quint16 consolePort, UdpPeer& plugin)
    {
        LinkWidgets w(window, names);
        w.ports->clear();
        w.ports->addItem(pty.slavePath());
        w.localPort->setPlainText(QString::number(consolePort));
        w.remotePort->setPlainText(plugin.portText());
        click(w.open);
        click(w.connect);
    }

    void tick() { QMetaObject::invokeMethod(&window, "updateDisplay", Qt::DirectConnection); }

    struct Traffic
    {
        int gimbalFrames, statusDatagrams, boardFrames, trackerCommands;
    };

    // Sends the traffic, waits until the last of each kind has been handled,
    // then ticks.
    void measure(const Traffic& t)
    {
        gimbalLine.drain();
        board.drain();
        gimbalPlugin.drain();
        trackerPlugin.drain();
        tick();  // starts the second the test measures
        for (int i = 1; i <= t.gimbalFrames; ++i) {
            ASSERT_TRUE(gimbalLine.write(gimbalCommandFrame(i)));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < t.gimbalFrames; ++i)
            ASSERT_FALSE(gimbalPlugin.receive(3000).isNull()) << "record " << i;
        for (int i = 0; i < t.statusDatagrams; ++i)
            ASSERT_TRUE(gimbalPlugin.sendTo(gimbalPort, kStatus));
        if (t.statusDatagrams > 0)
            ASSERT_EQ(gimbalLine.read(61 * t.statusDatagrams, 5000).size(), 61 * t.statusDatagrams);
        for (int i = 0; i < t.boardFrames; ++i)
            ASSERT_TRUE(board.write(kBoardStatus));
        for (int i = 0; i < t.boardFrames; ++i)
            ASSERT_FALSE(trackerPlugin.receive(3000).isNull()) << "record " << i;
        for (int i = 0; i < t.trackerCommands; ++i)
            ASSERT_TRUE(
                trackerPlugin.sendTo(trackerPort, i + 1 < t.trackerCommands ? kOtherCommand : kRelease));
        if (t.trackerCommands > 0) {
            // Frame A (its byte 5 is 0x26) shows the release, the last datagram, was handled.
            QByteArray got;
            for (int waited = 0; waited < 40; ++waited) {
                got += board.read(48, 100);
                bool seen = false;
                for (int at = 0; at + 48 <= got.size(); at += 48)
                    seen = seen || uchar(got[at + 5]) == 0x26;
                if (seen)
                    break;
            }
        }
        const int before = ticks;
        tick();
        ASSERT_EQ(ticks, before + 1);
    }

    PtyPair gimbalLine, board;
    UdpPeer gimbalPlugin, trackerPlugin;
    const quint16 gimbalPort = freeUdpPort();
    const quint16 trackerPort = freeUdpPort();
    MainWindow window;
    QMap<int, int> lastMap;
    int ticks = 0;
    QElapsedTimer clock;
    std::vector<qint64> tickTimes;
};

TEST_F(RelayRates, GimbalAndTrackerTrafficSetTheirStates)
{
    const struct
    {
        Traffic traffic;
        State gimbalSerial, gimbalUdp, trackerSerial, trackerUdp;
        const char* words[4];
    } rows[] = {
        {{40, 39, 6, 5},
         MainWindow::LinkStrong,
         MainWindow::LinkWeak,
         MainWindow::LinkStrong,
         MainWindow::LinkWeak,
         {"StatusStrong", "StatusWeak", "StatusStrong", "StatusWeak"}},
        {{39, 40, 5, 6},
         MainWindow::LinkWeak,
         MainWindow::LinkStrong,
         MainWindow::LinkWeak,
         MainWindow::LinkStrong,
         {"StatusWeak", "StatusStrong", "StatusWeak", "StatusStrong"}},
        {{1, 0, 0, 1},
         MainWindow::LinkWeak,
         MainWindow::LinkNone,
         MainWindow::LinkNone,
         MainWindow::LinkWeak,
         {"StatusWeak", "StatusUnConnect", "StatusUnConnect", "StatusWeak"}},
        {{0, 0, 0, 0},
         MainWindow::LinkNone,
         MainWindow::LinkNone,
         MainWindow::LinkNone,
         MainWindow::LinkNone,
         {"StatusUnConnect", "StatusUnConnect", "StatusUnConnect", "StatusUnConnect"}},
    };
    const char* labels[] = {"imageGimbalPortRate", "imageGimbalUdpRate", "imgTrackerPortRate",
                            "imgXplaneTrackerUdpRate"};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.traffic.gimbalFrames << " gimbal frames, " << r.traffic.statusDatagrams
                     << " status datagrams, " << r.traffic.boardFrames << " board frames, "
                     << r.traffic.trackerCommands << " tracker commands");
        measure(r.traffic);
        ASSERT_EQ(lastMap.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(lastMap.value(0), MainWindow::LinkNone);
        EXPECT_EQ(lastMap.value(1), MainWindow::LinkNone);
        EXPECT_EQ(lastMap.value(2), r.gimbalSerial);
        EXPECT_EQ(lastMap.value(3), r.gimbalUdp);
        EXPECT_EQ(lastMap.value(4), r.trackerSerial);
        EXPECT_EQ(lastMap.value(5), r.trackerUdp);
        for (int i = 0; i < 4; ++i) {
            auto* label = window.findChild<QLabel*>(QLatin1String(labels[i]));
            ASSERT_NE(label, nullptr) << labels[i];
            EXPECT_EQ(label->text(), MainWindow::tr(r.words[i])) << labels[i];
        }
    }
}

TEST_F(RelayRates, DebugModeShowsEachSidesCount)
{
    window.setViewMode(1);
    measure({7, 9, 3, 4});
    const struct
    {
        const char* label;
        const char* count;
    } numbers[] = {{"lGimbalPortRate", "7"},         {"lGimbalUdpRate", "9"}, {"labTrackerPortRate", "3"},
                   {"labXplaneTrackerUdpRate", "4"}, {"lPortRate", "0"},      {"lUdpRate", "0"}};
    for (const auto& n : numbers) {
        auto* label = window.findChild<QLabel*>(QLatin1String(n.label));
        ASSERT_NE(label, nullptr) << n.label;
        EXPECT_EQ(label->text(), QLatin1String(n.count)) << n.label;
    }
}

// The window's own timer ticks once a second: counted over a window on the
// test's clock, where a period of 500 ms or 2 s falls well outside.
TEST_F(RelayRates, TheDisplayTicksOnceASecond)
{
    ASSERT_TRUE(window.isDisplayTimerRunning());
    const size_t from = tickTimes.size();
    spin(5300);
    const std::vector<qint64> times(tickTimes.begin() + long(from), tickTimes.end());
    ASSERT_GE(times.size(), 4u);
    ASSERT_LE(times.size(), 7u);
    const double meanMs = double(times.back() - times.front()) / double(times.size() - 1);
    std::printf("display: %zu ticks, mean period %.1f ms\n", times.size(), meanMs);
    EXPECT_GT(meanMs, 900.0);
    EXPECT_LT(meanMs, 1100.0);
}

}  // namespace
