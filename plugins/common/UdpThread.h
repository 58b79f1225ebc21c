#pragma once
#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "SocketApi.h"

// One IPv4 datagram socket with its own receive thread. The receive thread
// creates and binds the socket and hands every non-empty datagram to the
// handler; the simulator's thread sends at any time. Stop clears the running
// flag, which the receive loop tests after every receive time-out (10 ms),
// and joins the thread: no cancellation.
class UdpThread
{
public:
    typedef void (*ReceiveHandler)(const unsigned char* data, int32_t length);

    UdpThread();
    // Frees the buffer and closes the socket; does not stop the thread (call Stop first).
    virtual ~UdpThread();

    UdpThread(const UdpThread&) = delete;
    UdpThread& operator=(const UdpThread&) = delete;

    // host: name or dotted address, "0" = every local interface (at most 63 characters kept).
    void SetLocal(const char* host, uint16_t port);
    // Multicast group joined after binding; "0" = none.
    void SetGroup(const char* address);
    void SetVerbose(bool verbose);
    // Must be set before Start.
    void SetReceiveHandler(ReceiveHandler handler);
    void SetRemote(const sockaddr_in& remote);
    // Must not be called while running.
    void ResizeReceiveBuffer(int capacity);

    // 0, or the thread library's error code; 0 at once when already running.
    int Start();
    // Stops and joins the receive thread; 0.
    int Stop();

    // Bytes sent, or -1 (not running, or a socket error).
    int SendTo(const sockaddr_in& destination, const void* data, int length);
    // SendTo remoteAddress; always 0.
    int Send(const void* data, int length);

    int JoinGroup();
    int SetMulticastLoop(bool enabled);
    int SetMulticastInterface(uint32_t hostOrderAddress);
    int LeaveGroup(uint32_t hostOrderGroup);

    bool IsRunning() const { return running.load(); }
    uint16_t LocalPort() const { return localPort; }
    // Port actually bound (useful with port 0); 0 until the receive thread has
    // finished setting up and is receiving.
    uint16_t BoundPort() const { return boundPort.load(); }
    // The system's error code when binding the local port failed (one line on
    // standard output says so, with the port and the reason), else 0.
    int BindError() const { return bindError.load(); }

protected:
    static void* ThreadEntry(void* self);
    int ReceiveLoop();

    pthread_t thread;
    char localHost[64];
    uint16_t localPort;
    char groupAddress[64];
    std::atomic<int> m_fdUdp;
    bool verbose;
    std::atomic<bool> running;
    unsigned char* receiveBuffer;
    int32_t receiveCapacity;
    ReceiveHandler receiveHandler;
    sockaddr_in remoteAddress;
    sockaddr_in lastSender;
    sockaddr_in localAddress;
    std::atomic<uint16_t> boundPort{0};
    std::atomic<int> bindError{0};
    bool threadJoinable = false;  // created and not yet joined (controlling thread only)
};
