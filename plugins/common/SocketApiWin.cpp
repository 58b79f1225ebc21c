/*
 * Carries out the SocketApi calls on Winsock, converting between its SOCKET handles and the
 * interface's ints, and its error values and the shared -1 convention. StartUp has to succeed
 * before the other socket calls can work.
 */
#include "SocketApi.h"

#include <windows.h>

namespace SocketApi {

int StartUp()
{
    WSADATA data;
    // WSAStartup returns its error itself; WSAGetLastError is not the way to read it.
    return WSAStartup(MAKEWORD(2, 2), &data);
}

int OpenUdp()
{
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    // INVALID_SOCKET is an unsigned value, so it is mapped to -1 explicitly.
    return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

void Close(int fd)
{
    // A Winsock handle is not a C runtime file descriptor, hence closesocket instead of close.
    closesocket(static_cast<SOCKET>(fd));
}

int LastError()
{
    return WSAGetLastError();
}

std::string ErrorText(int error)
{
    char text[256] = "";
    // IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are supplied for them.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string s(text, n);
    // System messages end in a full stop and line break, which would split the caller's log line.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    // An unknown code gives n = 0 and an empty string, so 12345 would read "error 12345".
    return s.empty() ? "error " + std::to_string(error) : s;
}

bool IsTimeout(int error)
{
    return error == WSAETIMEDOUT || error == WSAEWOULDBLOCK || error == WSAEINTR;
}

int SendTo(int fd, const void* data, int length, const sockaddr_in& destination)
{
    const int sent = sendto(static_cast<SOCKET>(fd), static_cast<const char*>(data), length, 0,
                            reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    return sent == SOCKET_ERROR ? -1 : sent;
}

int SetReceiveTimeout(int fd, int milliseconds)
{
    // Winsock takes the time-out as a DWORD of milliseconds, not a timeval.
    const DWORD value = static_cast<DWORD>(milliseconds);
    return setsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : -1;
}

int ReceiveFrom(int fd, void* buffer, int capacity, sockaddr_in* from, int* error)
{
    int length = sizeof *from;
    // Winsock fails a datagram longer than the buffer with WSAEMSGSIZE and
    // discards the rest of it.
    const int received = recvfrom(static_cast<SOCKET>(fd), static_cast<char*>(buffer), capacity, 0,
                                  reinterpret_cast<sockaddr*>(from), &length);
    if (received == SOCKET_ERROR) {
        *error = WSAGetLastError();
        return -1;
    }
    return received;
}

int SetIpOption(int fd, int option, const void* value, int size)
{
    return setsockopt(static_cast<SOCKET>(fd), IPPROTO_IP, option, static_cast<const char*>(value), size) == 0
               ? 0
               : WSAGetLastError();
}

int SetIpFlag(int fd, int option, bool on)
{
    // Four bytes wide, unlike the single byte used on POSIX.
    const DWORD value = on ? 1 : 0;
    return SetIpOption(fd, option, &value, sizeof value);
}

}  // namespace SocketApi
