/*
 * Checks that MakeAddress turns a host text and a port into an IPv4 destination: dotted addresses
 * come through unchanged, while "0", a null pointer and an unresolvable name all give 127.0.0.1.
 */
#include "MakeAddress.h"
#include "SocketApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dotted(const sockaddr_in& a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return text;
}

TEST(MakeAddressTest, HostTextsGiveTheExpectedDestination)
{
    const struct
    {
        const char* host;
        uint16_t port;
        const char* expected;
    } cases[] = {
        {"0", 10000, "127.0.0.1"},
        {nullptr, 7860, "127.0.0.1"},
        {"no-such-host.invalid", 7870, "127.0.0.1"},
        {"192.168.1.20", 7690, "192.168.1.20"},
        {"10.0.0.255", 0, "10.0.0.255"},
    };
    for (const auto& c : cases) {
        const sockaddr_in a = MakeAddress(c.host, c.port);
        EXPECT_EQ(a.sin_family, AF_INET) << (c.host ? c.host : "(null)");
        // The port is held in network byte order, so it compares equal only after ntohs.
        EXPECT_EQ(ntohs(a.sin_port), c.port);
        EXPECT_EQ(Dotted(a), c.expected) << (c.host ? c.host : "(null)");
        for (unsigned char b : a.sin_zero)
            EXPECT_EQ(b, 0);
    }
}

}  // namespace
