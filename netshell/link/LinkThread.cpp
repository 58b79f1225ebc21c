#include "LinkThread.h"

#include <QMetaObject>

LinkThread::LinkThread(const QString& name)
    : anchor(new QObject)
{
    setObjectName(name);
    anchor->moveToThread(this);
    // The anchor goes with the thread's end, on the thread.
    connect(
        this, &QThread::finished, this, [this] { delete anchor; }, Qt::DirectConnection);
    start();
}

LinkThread::~LinkThread()
{
    if (isRunning()) {
        post([this] { exit(0); });
        wait();
    }
}

void LinkThread::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(anchor, std::move(fn), Qt::QueuedConnection);
}

bool LinkThread::finish(unsigned long ms)
{
    if (!isRunning())
        return true;
    post([this] { exit(0); });
    if (wait(ms))
        return true;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (isFinished())
        deleteLater();
    return false;
}
