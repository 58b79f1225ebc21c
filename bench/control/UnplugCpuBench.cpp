// Process CPU of the console with nothing open, with the three links'
// serial sides open on ptys, then after each pty is closed (the devices
// unplugged), and the time from the close until the window shows them closed.
//   bench_unplug_cpu [seconds per phase, default 3]
#include "ConnectHelper.h"
#include "MainWindow.h"
#include "RelayHandlers.h"
#include "SerialLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// CPU milliseconds per second over `seconds` of the event loop.
double measure(int seconds)
{
    const double before = cpuSeconds();
    runFor(seconds * 1000);
    return (cpuSeconds() - before) * 1000.0 / seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QApplication app(argc, argv);
    registerRelayHandlers();
    QTemporaryDir folder;
    MainWindow window;
    const MainWindow::LinkIndex links[] = {MainWindow::Flight, MainWindow::Gimbal, MainWindow::Tracker};

    // The measuring loop and the idle window alone, for comparison.
    const double baseline = measure(seconds);

    std::unique_ptr<SerialLine> devices[3];
    for (int i = 0; i < 3; ++i) {
        devices[i] = std::make_unique<SerialLine>();
        std::string error;
        const std::string name = (folder.path() + QStringLiteral("/dev%1").arg(i)).toStdString();
        if (!devices[i]->openPty(name, error)) {
            std::fprintf(stderr, "pty: %s\n", error.c_str());
            return 1;
        }
        window.connector(links[i])->openSerial(QString::fromStdString(name), 115200);
    }
    QElapsedTimer wait;
    wait.start();
    auto allOpen = [&] {
        for (auto l : links)
            if (!window.isSerialOpen(l))
                return false;
        return true;
    };
    while (!allOpen() && wait.elapsed() < 5000)
        runFor(10);
    if (!allOpen()) {
        std::fprintf(stderr, "the serial sides did not open\n");
        return 1;
    }

    const double open = measure(seconds);
    QElapsedTimer unplugged;
    unplugged.start();
    for (auto& d : devices)
        d->close();
    qint64 closedAfter = -1;
    while (unplugged.elapsed() < 10000) {
        if (!window.isSerialOpen(links[0]) && !window.isSerialOpen(links[1]) &&
            !window.isSerialOpen(links[2])) {
            closedAfter = unplugged.elapsed();
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double after = measure(seconds);

    std::printf("window alone, nothing open:           CPU %.2f ms/s\n", baseline);
    std::printf("three serial sides open on idle ptys: CPU %.2f ms/s\n", open);
    std::printf("all three shown closed %lld ms after their ptys closed\n", (long long)closedAfter);
    std::printf("after the ptys closed:                CPU %.2f ms/s\n", after);
    return 0;
}
