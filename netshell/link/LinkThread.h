#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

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

    bool isCurrent() const { return QThread::currentThread() == this; }

    // Owner's thread, instead of deleting: ends the loop after the work
    // posted before. True when the thread ended within ms (the caller deletes
    // it); otherwise it is left to end by itself and deletes itself then.
    bool finish(unsigned long ms);

private:
    QObject* anchor;  // lives on the thread: the context of posted work
};
