#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class FdWatch;
class QTimer;

// A single-shot timer for a due time in microseconds on the steady clock, on
// the thread that made it. The toolkit's timers count whole milliseconds, so
// a block due 0.2 ms from now would wait a whole millisecond and a stream
// held back once would stay held back; on Linux a timerfd in the event loop
// fires at the due microsecond.
class DueTimer
{
public:
    explicit DueTimer(std::function<void()> onDue);
    ~DueTimer();
    DueTimer(const DueTimer&) = delete;
    DueTimer& operator=(const DueTimer&) = delete;

    // Fires once at dueUs (at once when it has passed); an earlier armed
    // time is replaced.
    void startAt(int64_t dueUs);
    void stop();
    bool isActive() const { return active; }
    int64_t dueUs() const { return due; }

    static int64_t nowUs();

private:
    void fire();

    std::function<void()> onDue;
    int fd = -1;
    FdWatch* watch = nullptr;
    QTimer* timer = nullptr;
    bool active = false;
    int64_t due = 0;
};
