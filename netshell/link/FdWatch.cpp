/*
 * Routes a descriptor's readability to a callback, either straight from the thread's
 * LinkEventDispatcher or through a QSocketNotifier when that loop is not running there, with
 * setEnabled() switching whichever path the constructor chose.
 */
#include "FdWatch.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

#ifdef Q_OS_LINUX
#include "LinkEventDispatcher.h"
#endif

FdWatch::FdWatch(int descriptor, std::function<void()> callback)
    : fd(descriptor)
    , onReadable(std::move(callback))
    , ownerThread(QThread::currentThread())
{
#ifdef Q_OS_LINUX
    loop = qobject_cast<LinkEventDispatcher*>(QAbstractEventDispatcher::instance(QThread::currentThread()));
#endif
    if (!loop) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        // A new notifier starts enabled; it is turned off to match the enabled flag until
        // setEnabled(true) below.
        notifier->setEnabled(false);
        QObject::connect(notifier, &QSocketNotifier::activated, [this] { onReadable(); });
    }
    setEnabled(true);
}

FdWatch::~FdWatch()
{
    // Off its thread (the link's thread has ended) there is no loop to leave.
    if (QThread::currentThread() == ownerThread)
        setEnabled(false);
    delete notifier;
}

void FdWatch::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (notifier) {
        notifier->setEnabled(on);
        return;
    }
#ifdef Q_OS_LINUX
    // Without a notifier, loop is set.
    if (on)
        loop->watch(this);
    else
        loop->unwatch(this);
#endif
}
