#pragma once

#include <functional>

class LinkEventDispatcher;
class QSocketNotifier;

// Calls back when a descriptor can be read, on the thread that made it. On a
// link thread running LinkEventDispatcher the loop calls it straight from its
// wait; on any other loop it is a QSocketNotifier. Like a notifier, it is
// switched and deleted on its own thread.
class FdWatch
{
public:
    FdWatch(int fd, std::function<void()> onReadable);
    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;

    int descriptor() const { return fd; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

private:
    friend class LinkEventDispatcher;
    void activate() { onReadable(); }

    int fd;
    std::function<void()> onReadable;
    bool enabled = false;
    LinkEventDispatcher* loop = nullptr;
    const void* ownerThread = nullptr;
    QSocketNotifier* notifier = nullptr;
};
