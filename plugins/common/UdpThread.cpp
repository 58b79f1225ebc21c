#include "UdpThread.h"

#include "MakeAddress.h"
#include "Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Receive time-out: bounds the stop latency; 10 ms wakes an idle endpoint
// 100 times a second, which costs next to nothing.
constexpr int kReceiveTimeoutMilliseconds = 10;

void CopyText(char* to, const char* from)
{
    std::strncpy(to, from ? from : "", 63);
    to[63] = '\0';
}

bool HasSocket(int fd)
{
    return fd != 0 && fd != -1;
}

// -1 without a socket, the error code when the option is refused (errno, or
// the Winsock error on Windows, where errno is not set), else 0.
int SetIpOption(int fd, int option, const void* value, int size)
{
    if (!HasSocket(fd))
        return -1;
    return SocketApi::SetIpOption(fd, option, value, size);
}

}  // namespace

UdpThread::UdpThread()
    : thread()
    , localPort(6100)
    , m_fdUdp(0)
    , verbose(false)
    , running(false)
    , receiveBuffer(nullptr)
    , receiveCapacity(256)
    , receiveHandler(nullptr)
    , remoteAddress()
    , lastSender()
    , localAddress()
{
    std::strcpy(localHost, "0");
    std::strcpy(groupAddress, "0");
    receiveBuffer = static_cast<unsigned char*>(std::malloc(receiveCapacity));
}

UdpThread::~UdpThread()
{
    std::free(receiveBuffer);
    const int fd = m_fdUdp.load();
    if (HasSocket(fd)) {
        SocketApi::Close(fd);
        if (verbose)
            std::printf("Close m_fdUdp:%d \n", fd);
    }
}

void UdpThread::SetLocal(const char* host, uint16_t port)
{
    CopyText(localHost, host);
    localPort = port;
}

void UdpThread::SetGroup(const char* address)
{
    CopyText(groupAddress, address);
}

void UdpThread::SetVerbose(bool on)
{
    verbose = on;
}

void UdpThread::SetReceiveHandler(ReceiveHandler handler)
{
    receiveHandler = handler;
}

void UdpThread::SetRemote(const sockaddr_in& remote)
{
    std::memcpy(&remoteAddress, &remote, sizeof remoteAddress);
}

void UdpThread::ResizeReceiveBuffer(int capacity)
{
    if (capacity <= 0 || capacity == receiveCapacity)
        return;
    void* grown = std::realloc(receiveBuffer, capacity);
    if (!grown)
        return;
    receiveBuffer = static_cast<unsigned char*>(grown);
    receiveCapacity = capacity;
}

int UdpThread::Start()
{
    if (running.load())
        return 0;
    // A thread that ended on its own (no socket) has not been joined by Stop.
    if (threadJoinable) {
        pthread_join(thread, nullptr);
        threadJoinable = false;
    }
    pthread_attr_t attributes;
    int result = pthread_attr_init(&attributes);
    if (result != 0)
        return result;
    result = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    if (result == 0) {
        // A restart opens a new socket: the one of the previous run goes now,
        // while no thread uses it.
        const int previous = m_fdUdp.exchange(0);
        if (HasSocket(previous))
            SocketApi::Close(previous);
        boundPort.store(0);
        bindError.store(0);
        // Set before the thread exists so that the loop's first test sees it.
        running.store(true);
        result = pthread_create(&thread, &attributes, &UdpThread::ThreadEntry, this);
        if (result != 0)
            running.store(false);
        else
            threadJoinable = true;
    }
    pthread_attr_destroy(&attributes);
    return result;
}

int UdpThread::Stop()
{
    if (!running.load())
        return 0;
    // The receive loop sees the cleared flag within one receive time-out and
    // ends; no cancellation, so a handler in progress always completes.
    running.store(false);
    void* exitValue = nullptr;
    const int joined = pthread_join(thread, &exitValue);
    threadJoinable = false;
    VK_TRACE("Stop UdpThread on Port:%d retval=%d valptr=%x", localPort, joined,
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(exitValue)));
    (void)joined;
    return 0;
}

int UdpThread::SendTo(const sockaddr_in& destination, const void* data, int length)
{
    if (!running.load())
        return -1;
    const int fd = m_fdUdp.load();
    if (!HasSocket(fd) || length < 0)
        return -1;
    return SocketApi::SendTo(fd, data, length, destination);
}

int UdpThread::Send(const void* data, int length)
{
    SendTo(remoteAddress, data, length);
    return 0;
}

int UdpThread::JoinGroup()
{
    const int fd = m_fdUdp.load();
    if (!HasSocket(fd))
        return -1;
    if (std::strcmp(groupAddress, "0") == 0)
        return -1;
    in_addr group{};
    if (inet_pton(AF_INET, groupAddress, &group) != 1)
        return -2;
    const uint32_t hostOrder = ntohl(group.s_addr);
    if (hostOrder < 0xE0000000u || hostOrder > 0xEFFFFFFFu)
        return -2;
    ip_mreq membership{};
    membership.imr_multiaddr = group;
    membership.imr_interface = localAddress.sin_addr;
    if (const int error = SetIpOption(fd, IP_ADD_MEMBERSHIP, &membership, sizeof membership))
        return error;
    return SetMulticastLoop(true);
}

int UdpThread::SetMulticastLoop(bool enabled)
{
    const int fd = m_fdUdp.load();
    if (!HasSocket(fd))
        return -1;
    return SocketApi::SetIpFlag(fd, IP_MULTICAST_LOOP, enabled);
}

int UdpThread::SetMulticastInterface(uint32_t hostOrderAddress)
{
    in_addr value{};
    value.s_addr = htonl(hostOrderAddress);
    return SetIpOption(m_fdUdp.load(), IP_MULTICAST_IF, &value, sizeof value);
}

int UdpThread::LeaveGroup(uint32_t hostOrderGroup)
{
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(hostOrderGroup);
    membership.imr_interface = localAddress.sin_addr;
    return SetIpOption(m_fdUdp.load(), IP_DROP_MEMBERSHIP, &membership, sizeof membership);
}

void* UdpThread::ThreadEntry(void* self)
{
    UdpThread* endpoint = static_cast<UdpThread*>(self);
    VK_TRACE("[thread 0x%X] UdpThread on Port:%d", static_cast<unsigned>(pthread_self()),
             endpoint->localPort);
    endpoint->ReceiveLoop();
    return nullptr;
}

int UdpThread::ReceiveLoop()
{
    const int fd = SocketApi::OpenUdp();
    if (fd == -1) {
        m_fdUdp.store(fd);
        if (verbose)
            std::printf("\n Error:socket");
        running.store(false);
        return -1;
    }

    sockaddr_in bindAddress{};
    bindAddress.sin_family = AF_INET;
    bindAddress.sin_port = htons(localPort);
    if (std::strcmp(localHost, "0") == 0) {
        bindAddress.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (!ResolveIpv4(localHost, &bindAddress.sin_addr)) {
        std::printf("\n Error:gethostbyname UDP");
        SocketApi::Close(fd);
        return -2;
    }

    localAddress = bindAddress;
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&bindAddress), sizeof bindAddress);
    // Sends may use the socket only from now on: one sent before the bind would
    // bind it to an ephemeral port first, and the bind would then fail.
    m_fdUdp.store(fd);
    if (bound != 0) {
        const int error = SocketApi::LastError();
        bindError.store(error != 0 ? error : -1);
        std::printf("\n Error:bind UDP port %u: %s\n", static_cast<unsigned>(localPort),
                    SocketApi::ErrorText(error).c_str());
        std::fflush(stdout);
        return -3;
    }

    JoinGroup();

    if (SocketApi::SetReceiveTimeout(fd, kReceiveTimeoutMilliseconds) != 0) {
        std::printf("\nsetsockopt failed");
        return -4;
    }
    sockaddr_in actual{};
    SocketApi::AddressLength actualLength = sizeof actual;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &actualLength) == 0)
        boundPort.store(ntohs(actual.sin_port));

    while (running.load()) {
        int error = 0;
        const int received = SocketApi::ReceiveFrom(fd, receiveBuffer, receiveCapacity, &lastSender, &error);
        if (received < 0) {
            // A time-out is the loop's normal idle wake-up, not an error worth a line.
            if (verbose && !SocketApi::IsTimeout(error))
                std::printf("\nUDP[%d] recv==-1 error=%d", localPort, error);
        } else if (received == 0) {
            if (verbose)
                std::printf("\nUDP[%d] recv==0", localPort);
        } else if (receiveHandler) {
            receiveHandler(receiveBuffer, static_cast<int32_t>(received));
        }
    }
    return 0;
}
