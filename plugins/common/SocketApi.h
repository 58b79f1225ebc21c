#pragma once
// The few socket calls whose spelling differs between Winsock 2 and POSIX.
// Everything else (socket, bind, sendto, getsockname, the address structures
// and byte-order helpers) has the same name on both; this header brings in
// the declarations for the platform being built.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <string>

namespace SocketApi {

#ifdef _WIN32
typedef int AddressLength;
constexpr int kAddressInUse = WSAEADDRINUSE;
#else
typedef socklen_t AddressLength;
constexpr int kAddressInUse = EADDRINUSE;
#endif

// Winsock 2.2 for this process (once in a plug-in's start entry point; never
// cleaned up). 0, or the start-up error. Does nothing on POSIX.
int StartUp();

// A new IPv4 datagram socket, or -1. Socket handles are kept in a 32-bit int:
// Windows keeps kernel handle values within 32 bits.
int OpenUdp();
void Close(int fd);

// Error code of the last failing socket call on this thread (WSAGetLastError
// or errno).
int LastError();
// The system's text for an error code of LastError.
std::string ErrorText(int error);
// True for the receive time-out, the idle loop's normal wake-up.
bool IsTimeout(int error);

// One datagram to destination: the bytes sent, or -1.
int SendTo(int fd, const void* data, int length, const sockaddr_in& destination);

// Receive time-out in milliseconds (SO_RCVTIMEO). 0, or -1.
int SetReceiveTimeout(int fd, int milliseconds);

// One datagram into buffer; its source into from. The number of bytes, 0 for
// an empty datagram, or -1 with *error set; a datagram longer than capacity is
// dropped and reported as -1 with the platform's message-size error.
int ReceiveFrom(int fd, void* buffer, int capacity, sockaddr_in* from, int* error);

// An IPPROTO_IP option: 0, or the error code when refused. Boolean options take
// the size the platform asks for (one byte on POSIX, four on Winsock).
int SetIpOption(int fd, int option, const void* value, int size);
int SetIpFlag(int fd, int option, bool on);

}  // namespace SocketApi
