#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <cstdint>
#include <vector>

class FdWatch;
class QSocketNotifier;

// The event loop of a link's thread on Linux: one epoll set that keeps its
// registrations between passes, so a pass costs one epoll_pwait2 for
// whatever became ready (the toolkit's loop rebuilds and polls every
// descriptor each pass), timers to the nanosecond, and an eventfd for
// posted events. Socket notifiers, timers, posted events, wake-ups and
// interrupts behave as in the toolkit's own loop.
class LinkEventDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    explicit LinkEventDispatcher(QObject* parent = nullptr);
    ~LinkEventDispatcher() override;

    // Whether a new link thread gets this loop: yes, unless TOLVO_LINK_LOOP
    // says "toolkit" (for comparison).
    static bool wanted();

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    // FdWatch's: its callback runs straight from the wait, when fd can be read.
    void watch(FdWatch* w);
    void unwatch(FdWatch* w);

    void wakeUp() override;
    void interrupt() override;
    void flush() override;

private:
    struct Watch
    {
        int fd = -1;
        QSocketNotifier* notifiers[3] = {nullptr, nullptr, nullptr};  // read, write, exception
        FdWatch* direct = nullptr;                                    // reads, like a read notifier
        uint32_t registered = 0;                                      // the events the epoll set has for fd
        bool inSet = false;
        bool pollable = true;  // false: a regular file, always ready
        bool dirty = false;
    };
    struct Timer
    {
        int id;
        int interval;
        Qt::TimerType type;
        QObject* object;
        int64_t dueNs;
        bool firing;
    };

    Watch* watchOf(int fd);
    void changed(Watch& w);
    void leaveSetIfUnwatched(Watch& w);
    void applyInterest();
    int wait(int64_t timeoutNs);
    void takeWake();
    void markReady(Watch& w, uint32_t events);
    int activateNotifiers();
    int activateTimers();
    int64_t nextTimerWaitNs(int64_t now) const;
    static int64_t nowNs();

    int epollFd = -1;
    int wakeFd = -1;
    std::atomic<bool> wakePending{false};
    std::atomic<bool> interrupted{false};
    std::vector<Watch> watches;
    std::vector<int> dirtyFds;
    int unpollable = 0;
    std::vector<QSocketNotifier*> pending;
    std::vector<FdWatch*> pendingDirect;
    std::vector<Timer> timers;
};
