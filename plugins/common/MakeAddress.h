#pragma once
#include <cstdint>
#include "SocketApi.h"

// IPv4 destination from a configuration host text and port: null, "0" and
// names that do not resolve give 127.0.0.1; otherwise the first resolved address.
sockaddr_in MakeAddress(const char* host, uint16_t port);

// First IPv4 address of a host name or dotted address into out; false (out
// untouched) when it does not resolve.
bool ResolveIpv4(const char* host, in_addr* out);
