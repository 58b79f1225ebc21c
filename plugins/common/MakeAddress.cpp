/*
 * Builds an IPv4 socket address that starts as loopback and is changed only when ResolveIpv4
 * succeeds. The lookup uses getaddrinfo, so it can block while a name is resolved.
 */
#include "MakeAddress.h"

#include <cstring>

sockaddr_in MakeAddress(const char* host, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!host || std::strcmp(host, "0") == 0)
        return address;
    // The result can be ignored: after a failure sin_addr still holds 127.0.0.1.
    ResolveIpv4(host, &address.sin_addr);
    return address;
}

bool ResolveIpv4(const char* host, in_addr* out)
{
    addrinfo hints{};
    // Restricting the lookup to AF_INET is what makes the cast of ai_addr to sockaddr_in below
    // valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}
