/*
 * Carries out the SocketApi calls directly on POSIX sockets, where descriptors are already ints
 * and failures are reported through errno.
 */
#include "SocketApi.h"

#include <cerrno>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

namespace SocketApi {

int StartUp()
{
    return 0;
}

int OpenUdp()
{
    return socket(AF_INET, SOCK_DGRAM, 0);
}

void Close(int fd)
{
    close(fd);
}

int LastError()
{
    return errno;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

bool IsTimeout(int error)
{
    // EINTR counts too: a signal that interrupts the wait just sends the receive loop round again.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

int SendTo(int fd, const void* data, int length, const sockaddr_in& destination)
{
    return static_cast<int>(sendto(fd, data, static_cast<size_t>(length), 0,
                                   reinterpret_cast<const sockaddr*>(&destination), sizeof destination));
}

int SetReceiveTimeout(int fd, int milliseconds)
{
    // Splits into whole seconds and microseconds: 10 ms gives 0 and 10000, 1500 ms gives 1 and
    // 500000. Zero would mean no time-out, and a blocked receive would then not notice a stop
    // request.
    timeval timeout{};
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0 ? 0 : -1;
}

int ReceiveFrom(int fd, void* buffer, int capacity, sockaddr_in* from, int* error)
{
    socklen_t length = sizeof *from;
    // MSG_TRUNC reports a datagram's real length, so one longer than the
    // buffer is dropped as an error instead of delivered cut.
    const ssize_t received = recvfrom(fd, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(from), &length);
    if (received < 0) {
        *error = errno;
        return -1;
    }
    // With a capacity of 256, a 300-byte datagram returns 300 here although only 256 bytes were
    // written.
    if (received > capacity) {
        *error = EMSGSIZE;
        return -1;
    }
    return static_cast<int>(received);
}

int SetIpOption(int fd, int option, const void* value, int size)
{
    return setsockopt(fd, IPPROTO_IP, option, value, static_cast<socklen_t>(size)) == 0 ? 0 : errno;
}

int SetIpFlag(int fd, int option, bool on)
{
    // One byte wide, so SetIpOption passes a size of 1.
    const unsigned char value = on ? 1 : 0;
    return SetIpOption(fd, option, &value, sizeof value);
}

}  // namespace SocketApi
