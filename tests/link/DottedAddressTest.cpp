#include "dottedaddress.h"

#include <gtest/gtest.h>

TEST(DottedAddress, AcceptsFourDecimalPartsBelow256)
{
    QHostAddress a;
    ASSERT_TRUE(DottedAddress::parse("127.0.0.1", &a));
    EXPECT_EQ(a.toIPv4Address(), 0x7F000001u);
    ASSERT_TRUE(DottedAddress::parse("255.255.255.255", &a));
    EXPECT_EQ(a.toIPv4Address(), 0xFFFFFFFFu);
    ASSERT_TRUE(DottedAddress::parse("010.0.0.7", &a));
    EXPECT_EQ(a.toIPv4Address(), 0x0A000007u);
}

TEST(DottedAddress, RefusesEverythingElse)
{
    for (const char *text : {"127.0.0.256", "127.0.0", "127..0.1", "", "1.2.3.4.5", "a.b.c.d", "1.2.3.-4",
                             "1.2.3.+4", " 1.2.3.4", "1.2.3.4 ", "localhost", "1.2.3.4."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DottedAddress::parse(text, nullptr));
    }
}

TEST(DottedAddress, Ports)
{
    quint16 p = 0;
    EXPECT_TRUE(DottedAddress::parsePort("56000", false, &p));
    EXPECT_EQ(p, 56000);
    EXPECT_TRUE(DottedAddress::parsePort("0", true, &p));
    EXPECT_EQ(p, 0);
    for (const char *text : {"0", "65536", "", "12a", " 1", "-1", "100000"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DottedAddress::parsePort(text, false, nullptr));
    }
}
