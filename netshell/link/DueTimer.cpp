/*
 * Calls onDue once when a steady-clock time in microseconds arrives. startAt() arms a timerfd,
 * watched through FdWatch, or a QTimer when there is no timerfd. Both end in fire(), which does
 * nothing unless the timer is still active.
 */
#include "DueTimer.h"

#include "FdWatch.h"

#include <QTimer>

#include <chrono>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

int64_t DueTimer::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

DueTimer::DueTimer(std::function<void()> f)
    : onDue(std::move(f))
{
#ifdef Q_OS_LINUX
    // CLOCK_MONOTONIC is the steady clock's on Linux.
    fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        watch = new FdWatch(fd, [this] {
            // Reading clears the readiness; left unread, the descriptor would keep activating the
            // watch.
            uint64_t expirations;
            (void)::read(fd, &expirations, sizeof expirations);
            fire();
        });
        return;
    }
#endif
    timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [this] { fire(); });
}

DueTimer::~DueTimer()
{
    // Before the close, so the watch can leave the event loop while fd is still open.
    delete watch;
    delete timer;
#ifdef Q_OS_LINUX
    if (fd >= 0)
        ::close(fd);
#endif
}

void DueTimer::startAt(int64_t dueUs)
{
    active = true;
    due = dueUs;
#ifdef Q_OS_LINUX
    if (fd >= 0) {
        itimerspec at{};
        // An all-zero time would disarm the timerfd instead of firing it.
        const int64_t whenUs = dueUs > 0 ? dueUs : 1;
        at.it_value.tv_sec = time_t(whenUs / 1000000);
        at.it_value.tv_nsec = long(whenUs % 1000000) * 1000;
        // Absolute: a time already past fires at once.
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &at, nullptr);
        return;
    }
#endif
    const int64_t waitUs = dueUs - nowUs();
    // Rounded up: 200 us waits 1 ms, not 0.
    timer->start(waitUs <= 0 ? 0 : int((waitUs + 999) / 1000));
}

void DueTimer::stop()
{
    active = false;
#ifdef Q_OS_LINUX
    if (fd >= 0) {
        const itimerspec off{};
        ::timerfd_settime(fd, 0, &off, nullptr);
        return;
    }
#endif
    timer->stop();
}

void DueTimer::fire()
{
    if (!active)
        return;
    // Cleared first, so onDue may call startAt() again.
    active = false;
    onDue();
}
