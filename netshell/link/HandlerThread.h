#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

// The thread a link handler lives on. The handler is moved onto it at
// construction and its run() slot is the thread's first action; the handler's
// close ends the thread with finish().
//
// Who deletes the handler: whoever holds it deletes it once the thread has
// been waited for (join in the handler's destructor), or hands it to
// release(), after which the handler is deleted on its own thread when that
// thread ends (its finished notification), or at once when it is not
// running. Atomics of our own order each hand-over, where ThreadSanitizer
// sees it: QThread::wait synchronises inside the toolkit's library.
class HandlerThread
{
public:
    // A thread whose released handler is gone once waitHandedOver is true.
    class LinkThread : public QThread
    {
    public:
        bool waitHandedOver(unsigned long ms)
        {
            const bool ended = wait(ms);
            (void)handedOver.load(std::memory_order_acquire);
            return ended;
        }
        std::atomic<int> handedOver{0};
    };

    HandlerThread(QObject* handler, const QString& name)
        : handler(handler)
        , thread(new LinkThread)
    {
        thread->setObjectName(name);
        handler->moveToThread(thread);
        QObject::connect(thread, SIGNAL(started()), handler, SLOT(run()));
        // The thread's own context: the slot may delete the handler.
        QObject::connect(
            thread, &QThread::finished, thread, [this] { ended(); }, Qt::DirectConnection);
    }

    ~HandlerThread()
    {
        if (QThread::currentThread() == thread) {
            // Deleted by release() inside the thread's own end: the thread
            // object goes once that end is over.
            thread->deleteLater();
            return;
        }
        join(3000);
        delete thread;
    }

    HandlerThread(const HandlerThread&) = delete;
    HandlerThread& operator=(const HandlerThread&) = delete;

    QThread* get() const { return thread; }
    QThread* operator->() const { return thread; }

    // Owner's thread: starts (or restarts) the thread.
    void start()
    {
        state.store(Running, std::memory_order_release);
        thread->start();
    }

    // Last action of the handler on its thread: ends the event loop.
    void finish()
    {
        if (thread->isRunning())
            thread->exit(0);
    }

    // Waits up to ms for the thread to end; afterwards what it used is ours.
    bool wait(unsigned long ms)
    {
        const bool ended = thread->wait(ms);
        (void)state.load(std::memory_order_acquire);
        return ended;
    }

    // For the handler's destructor: the owner closes the handler first, so a
    // queued close gets graceMs to run before the event loop is ended.
    void join(unsigned long graceMs)
    {
        if (thread->isRunning() && !thread->wait(graceMs)) {
            thread->quit();
            thread->wait();
        }
        (void)state.load(std::memory_order_acquire);
    }

    // Owner's thread, instead of deleting the handler: it is deleted on its
    // own thread when that ends, or here when the thread is not running. The
    // thread object becomes a child of owner, which deletes it at the latest.
    // The caller must not touch the handler afterwards.
    void release(QObject* owner)
    {
        thread->setParent(owner);
        if (state.exchange(Released, std::memory_order_acq_rel) == Stopped) {
            thread->wait();
            delete handler;
        }
    }

private:
    enum State { Stopped, Running, Released };

    // On the handler's thread, after its event loop has ended: a released
    // handler goes here, while the thread's event dispatcher still exists.
    void ended()
    {
        if (state.exchange(Stopped, std::memory_order_acq_rel) != Released)
            return;
        LinkThread* t = thread;
        delete handler;  // and this HandlerThread with it
        t->handedOver.store(1, std::memory_order_release);
    }

    QObject* handler;
    LinkThread* thread;
    std::atomic<int> state{Stopped};
};
