// How long the GUI thread is held while links close and reopen: the three
// links of the real MainWindow on ptys and loopback peers, closed with their
// open and connect buttons (serial and UDP side) and opened again at once
// with the same buttons, and auto-open's closes of all three; a 1 ms timer on
// the GUI thread records the longest gap between its ticks, and each button
// press is timed.
//   bench_gui_stall [rounds, default 20]
#include "ConnectHelper.h"
#include "MainWindow.h"
#include "RelayHandlers.h"
#include "SerialLine.h"
#include "UdpPeer.h"

#include <QApplication>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    return true;
}

// The longest gap between two ticks of a 1 ms timer, reset on take().
class StallProbe : public QObject
{
public:
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last > 0)
                longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start(1);
    }
    double takeMs()
    {
        const double ms = longest / 1e6;
        longest = 0;
        return ms;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

struct Timed
{
    std::vector<double> ms;
    template <typename F> void run(F f)
    {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir folder;
    // Auto-open scans a silent pty, so its start finds a candidate and shows no box.
    SerialLine scanned;
    std::string error;
    const std::string scannedName = (folder.path() + QStringLiteral("/scanned")).toStdString();
    if (!scanned.openPty(scannedName, error)) {
        std::fprintf(stderr, "pty: %s\n", error.c_str());
        return 1;
    }
    qputenv("TOLVO_EXTRA_SERIAL_PORTS", QByteArray::fromStdString(scannedName));
    QApplication app(argc, argv);
    registerRelayHandlers();
    MainWindow window;
    const MainWindow::LinkIndex links[] = {MainWindow::Flight, MainWindow::Gimbal, MainWindow::Tracker};

    std::unique_ptr<SerialLine> devices[3];
    std::unique_ptr<UdpPeer> peers[3];
    QString names[3];
    for (int i = 0; i < 3; ++i) {
        devices[i] = std::make_unique<SerialLine>();
        names[i] = folder.path() + QStringLiteral("/dev%1").arg(i);
        if (!devices[i]->openPty(names[i].toStdString(), error)) {
            std::fprintf(stderr, "pty: %s\n", error.c_str());
            return 1;
        }
        peers[i] = std::make_unique<UdpPeer>();
    }
    const auto open = [&](int i) {
        ConnectHelper* c = window.connector(links[i]);
        const QString remote = QString::number(peers[i]->Port());
        switch (i) {
        case 0:
            c->openSerial(names[i], 230400);
            c->openUdp(QStringLiteral("127.0.0.1"), QStringLiteral("0"), remote);
            break;
        case 1:
            c->openGimbalSerial(names[i], 115200);
            c->openGimbalUdp(QStringLiteral("127.0.0.1"), QStringLiteral("0"), remote);
            break;
        default:
            c->openTrackerSerial(names[i], 115200);
            c->openTrackerUdp(QStringLiteral("127.0.0.1"), QStringLiteral("0"), remote);
            break;
        }
    };
    const auto allOpen = [&] {
        for (auto l : links)
            if (!window.isSerialOpen(l) || !window.isUdpConnected(l))
                return false;
        return true;
    };

    struct Buttons
    {
        const char *open, *connect, *localPort, *remotePort;
    };
    const Buttons buttons[3] = {
        {"on_btnOpen_clicked", "on_btnConnect_clicked", "teLocalPort", "teRemotePort"},
        {"on_btnGimbalOpen_clicked", "on_btnGimbalConnect_clicked", "teGimbalLocalPort",
         "teGimbalRemotePort"},
        {"on_btnTracekrPortOpen_clicked", "on_btnXplaneTrackerUdpOpen_clicked", "teXplaneTrackerLocalPort",
         "teXplaneTrackerRemotePort"},
    };
    // The connect buttons bind any free port and send to the peers.
    for (int i = 0; i < 3; ++i) {
        window.findChild<QTextEdit*>(QLatin1String(buttons[i].localPort))->setPlainText(QStringLiteral("0"));
        window.findChild<QTextEdit*>(QLatin1String(buttons[i].remotePort))
            ->setPlainText(QString::number(peers[i]->Port()));
    }
    const auto press = [&](const char* slot) {
        QMetaObject::invokeMethod(&window, slot, Qt::DirectConnection);
    };

    StallProbe probe;
    Timed closes, opens, autoOpens;
    std::vector<double> gapsClose, gapsAuto;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 3; ++i)
            opens.run([&] { open(i); });
        if (!runUntil(allOpen, 5000)) {
            ++failed;
            continue;
        }
        runUntil([] { return false; }, 30);
        probe.takeMs();
        // Close every side with its button and open it again at once (the
        // port list and baud list still name the port the link had open).
        for (int i = 0; i < 3; ++i) {
            closes.run([&] { press(buttons[i].open); });
            closes.run([&] { press(buttons[i].connect); });
        }
        for (int i = 0; i < 3; ++i) {
            opens.run([&] { press(buttons[i].open); });
            opens.run([&] { press(buttons[i].connect); });
        }
        if (!runUntil(allOpen, 5000))
            ++failed;
        gapsClose.push_back(probe.takeMs());
        // Auto-open's three closes (its scan then runs on in the background).
        runUntil([] { return false; }, 30);
        probe.takeMs();
        autoOpens.run([&] { window.onAutoOpen(); });
        runUntil([] { return false; }, 50);
        gapsAuto.push_back(probe.takeMs());
        for (int i = 0; i < 3; ++i) {
            ConnectHelper* c = window.connector(links[i]);
            c->disconnectSerial();
            c->disconnectUdp();
        }
        runUntil([] { return false; }, 30);
    }
    const auto maxOf = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::printf("GUI thread while links close and reopen, %d rounds (%d times a link did not open):\n",
                rounds, failed);
    std::printf("  close button (serial or UDP side): median %.3f ms, longest %.3f ms\n", closes.median(),
                closes.max());
    std::printf("  open button: median %.3f ms, longest %.3f ms\n", opens.median(), opens.max());
    std::printf("  auto-open start (three closes): median %.3f ms, longest %.3f ms\n", autoOpens.median(),
                autoOpens.max());
    std::printf("  longest gap of a 1 ms GUI timer: close and reopen %.3f ms, auto-open %.3f ms\n",
                maxOf(gapsClose), maxOf(gapsAuto));
    return 0;
}
