/*
 * Turns a signal into a normal quit through a pipe: the handler writes one byte, the notifier
 * wakes the event loop, and its slot calls quit().
 */
#include "QuitOnSignal.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Only async-signal-safe calls here; the event loop does the rest.
    (void)!::write(signalPipe[1], &c, 1);
}

}  // namespace

void quitOnTerminationSignals(QCoreApplication& app)
{
    // If the pipe cannot be made, the signals keep their previous action. The write end is
    // non-blocking so that a full pipe cannot hang the handler.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    ::fcntl(signalPipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        (void)!::read(signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    // Installed last, when the pipe already has its reader.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

#else

void quitOnTerminationSignals(QCoreApplication&) {}

#endif
