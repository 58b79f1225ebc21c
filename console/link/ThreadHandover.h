#pragma once

#include <atomic>

// Hands a finished thread's work over to the thread that deletes its objects
// after QThread::wait(). The toolkit's join synchronises inside its own
// library; this release/acquire pair states the ordering in our code, where
// ThreadSanitizer sees it.
class ThreadHandover
{
public:
    // Last action of the finishing thread.
    void release() { mark.fetch_add(1, std::memory_order_release); }
    // After the wait, before touching what that thread used.
    void acquire() const { (void)mark.load(std::memory_order_acquire); }

private:
    std::atomic<unsigned> mark{0};
};
