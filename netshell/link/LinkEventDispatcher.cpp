/*
 * Runs a thread's Qt event loop on epoll with nanosecond timeouts. A pass of processEvents() sends
 * posted events, brings the epoll set up to date, waits for a descriptor, the wake-up eventfd or
 * the next timer, then calls ready FdWatches, socket notifiers and due timers in that order. The
 * descriptor and timer tables have no lock and belong to the loop's thread. wakeUp() and
 * interrupt() go through atomics and the eventfd, so other threads can call them.
 */
#include "LinkEventDispatcher.h"

#include "FdWatch.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// The toolkit's own count of events posted to the current thread and not yet
// sent (exported by QtCore; its own loop asks it the same way).
uint qGlobalPostedEventsCount();

namespace {

// Descriptors are stored in the same field as non-negative numbers, so all bits set cannot collide
// with one.
constexpr uint64_t kWakeTag = ~uint64_t(0);

// Which readiness activates which notifier type, as the toolkit's loop has it.
constexpr uint32_t kActivates[3] = {
    EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP,  // read
    EPOLLOUT | EPOLLHUP | EPOLLERR,              // write
    EPOLLPRI | EPOLLHUP | EPOLLERR,              // exception
};
// epoll reports EPOLLHUP and EPOLLERR unasked, so they appear in kActivates but not here.
constexpr uint32_t kAsks[3] = {EPOLLIN, EPOLLOUT, EPOLLPRI};

timespec toTimespec(int64_t ns)
{
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

}  // namespace

// True when the variable is unset or holds another value; just the exact text "toolkit" selects
// the toolkit's loop.
bool LinkEventDispatcher::wanted()
{
    return qgetenv("TOLVO_LINK_LOOP") != "toolkit";
}

int64_t LinkEventDispatcher::nowNs()
{
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

LinkEventDispatcher::LinkEventDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
{
    epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd >= 0 && wakeFd >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        // The eventfd joins the set directly, without an entry in watches, so the dirty-list
        // handling never touches it.
        e.data.u64 = kWakeTag;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &e);
    }
}

LinkEventDispatcher::~LinkEventDispatcher()
{
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (epollFd >= 0)
        ::close(epollFd);
}

// The table is indexed by descriptor and grows on demand: descriptor 40 makes it 41 entries long.
// Use the returned pointer before the next call, which may resize the table.
LinkEventDispatcher::Watch* LinkEventDispatcher::watchOf(int fd)
{
    if (fd < 0)
        return nullptr;
    if (size_t(fd) >= watches.size())
        watches.resize(size_t(fd) + 1);
    Watch& w = watches[size_t(fd)];
    w.fd = fd;
    return &w;
}

void LinkEventDispatcher::changed(Watch& w)
{
    // The flag keeps a descriptor from being listed twice, however often its interest changes
    // between two passes.
    if (!w.dirty) {
        w.dirty = true;
        dirtyFds.push_back(w.fd);
    }
}

// Out of the set at once when nothing watches it any more, while the
// descriptor is still open: one closed and opened again under the same
// number must be added anew.
void LinkEventDispatcher::leaveSetIfUnwatched(Watch& w)
{
    if (w.notifiers[0] || w.notifiers[1] || w.notifiers[2] || w.direct)
        return;
    if (w.inSet)
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, w.fd, nullptr);  // EBADF: closed first, gone with it
    w.inSet = false;
    // With the record cleared, the next interest in this number leads to an add, not a modify.
    w.registered = 0;
}

void LinkEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    Watch* w = watchOf(int(notifier->socket()));
    if (!w)
        return;
    // The notifier type (read 0, write 1, exception 2) is also the index into kActivates and
    // kAsks.
    const int type = int(notifier->type());
    if (w->notifiers[type] && w->notifiers[type] != notifier)
        qWarning("LinkEventDispatcher: two notifiers for descriptor %d and type %d", w->fd, type);
    w->notifiers[type] = notifier;
    changed(*w);
}

void LinkEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    // A notifier can be removed, and then deleted, by a callback earlier in the same pass. Left in
    // pending, it would still be sent an event.
    pending.erase(std::remove(pending.begin(), pending.end(), notifier), pending.end());
    const int fd = int(notifier->socket());
    if (fd < 0 || size_t(fd) >= watches.size())
        return;
    Watch& w = watches[size_t(fd)];
    const int type = int(notifier->type());
    // Another notifier may have taken the slot since; it must stay registered.
    if (w.notifiers[type] != notifier)
        return;
    w.notifiers[type] = nullptr;
    leaveSetIfUnwatched(w);
    changed(w);
}

void LinkEventDispatcher::watch(FdWatch* d)
{
    Watch* w = watchOf(d->descriptor());
    if (!w)
        return;
    w->direct = d;
    changed(*w);
}

void LinkEventDispatcher::unwatch(FdWatch* d)
{
    // As for notifiers: an FdWatch switched off by an earlier callback must not be called later in
    // this pass.
    pendingDirect.erase(std::remove(pendingDirect.begin(), pendingDirect.end(), d), pendingDirect.end());
    const int fd = d->descriptor();
    if (fd < 0 || size_t(fd) >= watches.size() || watches[size_t(fd)].direct != d)
        return;
    Watch& w = watches[size_t(fd)];
    w.direct = nullptr;
    leaveSetIfUnwatched(w);
    changed(w);
}

// Additions and changes reach the epoll set once per pass, just before
// waiting.
void LinkEventDispatcher::applyInterest()
{
    for (const int fd : dirtyFds) {
        Watch& w = watches[size_t(fd)];
        w.dirty = false;
        uint32_t wantedEvents = 0;
        for (int type = 0; type < 3; ++type)
            if (w.notifiers[type])
                wantedEvents |= kAsks[type];
        if (w.direct)
            wantedEvents |= EPOLLIN;
        // epoll refused this descriptor earlier, so it is counted in unpollable and kept out of
        // the set. Once nobody wants it, the mark is dropped, and a later registration under the
        // same number tries epoll again.
        if (!w.pollable) {
            if (wantedEvents == 0) {
                w.pollable = true;
                --unpollable;
            }
            continue;
        }
        // Without interest, leaveSetIfUnwatched() has already taken it out; with unchanged
        // interest, the system call is spared.
        if (wantedEvents == 0 || (w.inSet && wantedEvents == w.registered))
            continue;
        epoll_event e{};
        e.events = wantedEvents;
        e.data.u64 = uint64_t(fd);
        // The table's inSet picks the operation. If the kernel disagrees, the opposite one is
        // tried once.
        int rc = ::epoll_ctl(epollFd, w.inSet ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &e);
        if (rc != 0 && errno == ENOENT)  // closed and opened again under the same number
            rc = ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &e);
        else if (rc != 0 && errno == EEXIST)
            rc = ::epoll_ctl(epollFd, EPOLL_CTL_MOD, fd, &e);
        if (rc == 0) {
            w.inSet = true;
            w.registered = wantedEvents;
        } else if (errno == EPERM) {
            // A regular file: always ready, as poll reports it.
            w.inSet = false;
            w.registered = 0;
            w.pollable = false;
            ++unpollable;
        } else {
            qWarning("LinkEventDispatcher: cannot watch descriptor %d (errno %d)", fd, errno);
            w.inSet = false;
            w.registered = 0;
        }
    }
    dirtyFds.clear();
}

// Queues what the events activate, skipping entries still waiting from before. A bare EPOLLHUP
// activates a read and a write notifier alike, so either can notice the end.
void LinkEventDispatcher::markReady(Watch& w, uint32_t events)
{
    if (w.direct && (events & kActivates[0]) &&
        std::find(pendingDirect.begin(), pendingDirect.end(), w.direct) == pendingDirect.end())
        pendingDirect.push_back(w.direct);
    for (int type = 0; type < 3; ++type) {
        QSocketNotifier* n = w.notifiers[type];
        if (n && (events & kActivates[type]) && std::find(pending.begin(), pending.end(), n) == pending.end())
            pending.push_back(n);
    }
}

// Returns the number of wake-ups taken, not of ready descriptors, which go to the pending lists. A
// negative timeout waits without limit. At most 16 events are taken at a time; the set is
// level-triggered, so the rest are reported by the next wait.
int LinkEventDispatcher::wait(int64_t timeoutNs)
{
    // A descriptor outside the set cannot end the wait, so the loop must not sleep while one is
    // wanted.
    if (unpollable > 0)
        timeoutNs = 0;
    epoll_event events[16];
    int n;
    if (timeoutNs < 0) {
        n = ::epoll_pwait2(epollFd, events, 16, nullptr, nullptr);
    } else {
        const timespec t = toTimespec(timeoutNs);
        n = ::epoll_pwait2(epollFd, events, 16, &t, nullptr);
    }
    if (n < 0 && errno == ENOSYS) {
        // Kernels before 5.11: milliseconds, rounded up so a timer is not woken early.
        const int ms = timeoutNs < 0 ? -1 : int((timeoutNs + 999999) / 1000000);
        n = ::epoll_wait(epollFd, events, 16, ms);
    }
    // After a failed wait, such as one cut short by a signal, n is negative and the loop below is
    // skipped.
    int woken = 0;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == kWakeTag) {
            takeWake();
            ++woken;
            continue;
        }
        const size_t fd = size_t(events[i].data.u64);
        if (fd < watches.size())
            markReady(watches[fd], events[i].events);
    }
    if (unpollable > 0)
        for (Watch& w : watches)
            if (!w.pollable)
                markReady(w, EPOLLIN | EPOLLOUT);
    return woken;
}

int LinkEventDispatcher::activateNotifiers()
{
    int activated = 0;
    // Each entry is removed before its call, and the list is read afresh every time round: the
    // callback may delete its own watch or unregister others, which would break an iterator.
    while (!pendingDirect.empty()) {
        FdWatch* d = pendingDirect.front();
        pendingDirect.erase(pendingDirect.begin());
        d->activate();
        ++activated;
    }
    if (pending.empty())
        return activated;
    QEvent event(QEvent::SockAct);
    while (!pending.empty()) {
        QSocketNotifier* n = pending.front();
        pending.erase(pending.begin());
        QCoreApplication::sendEvent(n, &event);
        ++activated;
    }
    return activated;
}

// The first due time is one interval from now. The 64-bit cast comes before the multiplication
// because an int of nanoseconds would overflow above 2147 ms. The timer type is just kept for
// registeredTimers(); it does not loosen the schedule.
void LinkEventDispatcher::registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object)
{
    timers.push_back(
        Timer{timerId, interval, timerType, object, nowNs() + int64_t(interval) * 1000000, false});
}

bool LinkEventDispatcher::unregisterTimer(int timerId)
{
    const auto it =
        std::find_if(timers.begin(), timers.end(), [timerId](const Timer& t) { return t.id == timerId; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

bool LinkEventDispatcher::unregisterTimers(QObject* object)
{
    const auto end =
        std::remove_if(timers.begin(), timers.end(), [object](const Timer& t) { return t.object == object; });
    const bool any = end != timers.end();
    timers.erase(end, timers.end());
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> LinkEventDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> list;
    for (const Timer& t : timers)
        if (t.object == object)
            list.append(TimerInfo(t.id, t.interval, t.type));
    return list;
}

// Whole milliseconds, rounded up: 200,000 ns left gives 1, an overdue timer 0, an unknown id -1.
int LinkEventDispatcher::remainingTime(int timerId)
{
    for (const Timer& t : timers)
        if (t.id == timerId)
            return int(std::max<int64_t>(0, (t.dueNs - nowNs() + 999999) / 1000000));
    return -1;
}

int64_t LinkEventDispatcher::nextTimerWaitNs(int64_t now) const
{
    int64_t next = -1;
    for (const Timer& t : timers) {
        // activateTimers() would refuse this one, so an overdue timer counted here would make a
        // nested loop spin with zero timeouts. If no other timer is left, the result is -1, a wait
        // without limit.
        if (t.firing)
            continue;
        const int64_t wait = std::max<int64_t>(0, t.dueNs - now);
        if (next < 0 || wait < next)
            next = wait;
    }
    return next;
}

// Every timer due now fires once; one whose event is still being delivered
// (a nested loop inside it) does not fire again meanwhile.
int LinkEventDispatcher::activateTimers()
{
    if (timers.empty())
        return 0;
    const int64_t now = nowNs();
    // Ids rather than pointers or iterators, since handlers may add and remove timers. Fixing the
    // list beforehand also keeps a zero-interval timer to one firing per pass.
    std::vector<int> due;
    for (const Timer& t : timers)
        if (!t.firing && t.dueNs <= now)
            due.push_back(t.id);
    int activated = 0;
    for (const int id : due) {
        auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers.end() || it->firing)
            continue;  // killed by an earlier one
        const int64_t intervalNs = int64_t(it->interval) * 1000000;
        // Counted from the old due time, so small delays do not add up. With a 10 ms interval and
        // due time 100, firing at 103 gives 110; firing at 125 also gives 110, which is past, so
        // it becomes 135 and the missed firings are skipped.
        it->dueNs += intervalNs;
        if (it->dueNs < now)
            it->dueNs = now + intervalNs;
        it->firing = true;
        QObject* object = it->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // Looked up again because the handler may have removed this timer or made the list move.
        it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it != timers.end())
            it->firing = false;
        ++activated;
    }
    return activated;
}

// Returns true when a wake-up, a notifier or a timer was handled; posted events sent at the start
// do not count by themselves.
bool LinkEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    interrupted.store(false, std::memory_order_relaxed);
    // Nobody listens, mostly: not even the signal's call on every pass.
    static const QMetaMethod awakeSignal = QMetaMethod::fromSignal(&QAbstractEventDispatcher::awake);
    static const QMetaMethod aboutToBlockSignal =
        QMetaMethod::fromSignal(&QAbstractEventDispatcher::aboutToBlock);
    if (isSignalConnected(awakeSignal))
        emit awake();
    QCoreApplication::sendPostedEvents();

    const bool includeTimers = !(flags & QEventLoop::X11ExcludeTimers);
    const bool includeNotifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // An event posted after this check is not slept through: posting calls wakeUp(), which makes
    // the eventfd readable and ends the wait.
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && qGlobalPostedEventsCount() == 0 &&
                         !interrupted.load(std::memory_order_relaxed);
    if (canWait && isSignalConnected(aboutToBlockSignal))
        emit aboutToBlock();
    // Checked again because sent events or aboutToBlock slots may have called interrupt().
    if (interrupted.load(std::memory_order_relaxed))
        return false;

    // Zero polls without sleeping; -1 sleeps until a descriptor or a wake-up.
    int64_t timeoutNs = 0;
    if (canWait)
        timeoutNs = includeTimers && !timers.empty() ? nextTimerWaitNs(nowNs()) : -1;

    int events = 0;
    if (includeNotifiers) {
        applyInterest();
        const int woken = wait(timeoutNs);
        // Work posted before the descriptors became ready runs before they
        // are read: a queue linked by a posted call is there for the bytes
        // written after it was posted.
        if (woken > 0)
            QCoreApplication::sendPostedEvents();
        events += woken;
        events += activateNotifiers();
    } else {
        // Only the wake-up counts; notifiers stay ready for a later pass.
        pollfd p{wakeFd, POLLIN, 0};
        // The clamp keeps -1 out of the timespec; that case passes a null pointer instead.
        const timespec t = toTimespec(std::max<int64_t>(timeoutNs, 0));
        if (::ppoll(&p, 1, timeoutNs < 0 ? nullptr : &t, nullptr) > 0) {
            takeWake();
            ++events;
        }
    }
    if (includeTimers)
        events += activateTimers();
    return events > 0;
}

bool LinkEventDispatcher::hasPendingEvents()
{
    return qGlobalPostedEventsCount() > 0;
}

// Clears the wake-up, so the next post writes the eventfd again.
void LinkEventDispatcher::takeWake()
{
    // Read before the flag is cleared. The other way round, a wakeUp() in between could have its
    // write swallowed here and leave the flag set over an empty eventfd, and later posts would no
    // longer wake the loop.
    eventfd_t value;
    ::eventfd_read(wakeFd, &value);
    wakePending.store(false, std::memory_order_release);
}

void LinkEventDispatcher::wakeUp()
{
    // Just the caller that turns the flag on writes; further wake-ups cost no system call until
    // takeWake() clears it.
    if (!wakePending.exchange(true, std::memory_order_acq_rel))
        ::eventfd_write(wakeFd, 1);
}

void LinkEventDispatcher::interrupt()
{
    // Set before the wake-up, so an interrupt that comes after the checks in processEvents() still
    // ends its wait.
    interrupted.store(true, std::memory_order_relaxed);
    wakeUp();
}

// Nothing is buffered for output, so there is nothing to do.
void LinkEventDispatcher::flush() {}
