#pragma once

#include "ThreadHandover.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

// The thread a link handler lives on. The handler is moved onto it at
// construction and its run() slot is the thread's first action. Used as a
// pointer to the QThread, with the hand-over of what the thread used: the
// handler's thread ends with finish(); wait() and join() take over.
class HandlerThread
{
public:
    HandlerThread(QObject *handler, const QString &name)
        : thread(new QThread)
    {
        thread->setObjectName(name);
        handler->moveToThread(thread.get());
        QObject::connect(thread.get(), SIGNAL(started()), handler, SLOT(run()));
    }

    HandlerThread(const HandlerThread &) = delete;
    HandlerThread &operator=(const HandlerThread &) = delete;

    QThread *get() const { return thread.get(); }
    QThread *operator->() const { return thread.get(); }

    // Last action of the handler on its thread: ends the event loop and
    // hands over what the thread used.
    void finish()
    {
        if (thread->isRunning())
            thread->exit(0);
        handover.release();
    }

    // Before touching what a thread that is seen ended used.
    void acquire() const { handover.acquire(); }

    // Waits up to ms for the thread to end, then takes over what it used.
    bool wait(unsigned long ms)
    {
        const bool ended = thread->wait(ms);
        handover.acquire();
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
        handover.acquire();
    }

private:
    ThreadHandover handover;
    std::unique_ptr<QThread> thread;
};
