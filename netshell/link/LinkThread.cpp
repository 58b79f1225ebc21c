/*
 * Runs posted functions in order on one thread: each goes into a locked deque, and a queued call
 * to the anchor, which lives on that thread, takes the front one and runs it. Stopping uses the
 * same path, as exit(0) is posted behind earlier work. run() then holds the thread until no post()
 * is still inside its queued call.
 */
#include "LinkThread.h"

#include <QMetaObject>

#include <thread>

#ifdef Q_OS_LINUX
#include "LinkEventDispatcher.h"
#endif

thread_local const LinkThread* LinkThread::current = nullptr;

void LinkThreadAnchor::runNext()
{
    linkThread->runNext();
}

LinkThread::LinkThread(const QString& name)
    : anchor(new LinkThreadAnchor(this))
{
    setObjectName(name);
    anchor->moveToThread(this);
    connect(
        this, &QThread::started, this, [this] { current = this; }, Qt::DirectConnection);
    // The thread's last act; an atomic of ours, so the owner's reading it
    // orders the end where ThreadSanitizer sees it (the toolkit's wait
    // synchronises inside its own library).
    connect(
        this, &QThread::finished, this, [this] { ended.store(true, std::memory_order_release); },
        Qt::DirectConnection);
#ifdef Q_OS_LINUX
    if (LinkEventDispatcher::wanted())
        setEventDispatcher(new LinkEventDispatcher);
#endif
    start();
}

LinkThread::~LinkThread()
{
    if (isRunning()) {
        post([this] { exit(0); });
        wait();
    }
    (void)ended.load(std::memory_order_acquire);
    delete anchor;  // a thread that has ended leaves its objects to us
}

void LinkThread::post(std::function<void()> fn)
{
    // Counted before the work becomes visible: should the loop take exit(0) at once, run() still
    // waits for the queued call below.
    postsUnderWay.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard<std::mutex> lock(workMutex);
        work.push_back(std::move(fn));
    }
    QMetaObject::invokeMethod(anchor, "runNext", Qt::QueuedConnection);
    postsUnderWay.fetch_sub(1, std::memory_order_release);
}

void LinkThread::run()
{
    exec();
    while (postsUnderWay.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void LinkThread::runNext()
{
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(workMutex);
        if (work.empty())
            return;
        fn = std::move(work.front());
        work.pop_front();
    }
    // Run outside the lock, so fn may itself call post().
    fn();
}

bool LinkThread::finish(unsigned long ms)
{
    if (!isRunning())
        return true;
    post([this] { exit(0); });
    if (wait(ms)) {
        (void)ended.load(std::memory_order_acquire);
        return true;
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The thread may have ended between the timeout and the connect, and finished() is then
    // missed.
    if (isFinished())
        deleteLater();
    return false;
}
