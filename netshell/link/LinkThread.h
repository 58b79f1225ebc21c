#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class LinkThread;

// Lives on a link's thread: the receiver of the "run the next" calls.
class LinkThreadAnchor : public QObject
{
    Q_OBJECT

public:
    explicit LinkThreadAnchor(LinkThread* thread)
        : linkThread(thread)
    {
    }

public slots:
    void runNext();

private:
    LinkThread* linkThread;
};

// The one thread of a link: its event loop owns the link's serial port and
// UDP socket (both handlers live on it), so a frame read from one side goes
// out on the other in the same pass. Started at construction; work posted
// to it runs in the order posted, so a close posted before an open is done
// before that open, and nobody has to wait for either.
class LinkThread : public QThread
{
public:
    explicit LinkThread(const QString& name);
    // Ends the event loop after the work posted before and joins the thread.
    ~LinkThread() override;

    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Any thread: runs fn on this thread after everything posted before.
    void post(std::function<void()> fn);

    // Cheap enough for every frame: a variable of this thread's own.
    bool isCurrent() const { return current == this; }

    // Owner's thread, instead of deleting: ends the loop after the work
    // posted before. True when the thread ended within ms (the caller deletes
    // it); otherwise it is left to end by itself and deletes itself then.
    bool finish(unsigned long ms);

protected:
    // The loop, then a wait for posts still under way: a post wakes the loop
    // after its work is queued, and the loop, which may have run that work
    // already, is deleted with the thread.
    void run() override;

private:
    friend class LinkThreadAnchor;
    void runNext();

    static thread_local const LinkThread* current;
    LinkThreadAnchor* anchor;
    std::atomic<bool> ended{false};
    std::atomic<int> postsUnderWay{0};
    // The work itself travels here, under a lock of our own that
    // ThreadSanitizer sees; the toolkit's queued call (one per item, so the
    // order with other queued calls stays, and by name, so it carries no
    // object of ours) only says when to run the next.
    std::mutex workMutex;
    std::deque<std::function<void()>> work;
};
