/*
 * Checks how text becomes an IPv4 address or a port number, with tables of accepted and refused
 * strings. Both parsers return whether the text is valid and write the number through a pointer.
 */
#include "dottedaddress.h"

#include <gtest/gtest.h>

TEST(DottedAddress, AcceptsFourDecimalPartsBelow256)
{
    QHostAddress a;
    ASSERT_TRUE(DottedAddress::parse("127.0.0.1", &a));
    // The first part lands in the top byte: 127 is the 7F.
    EXPECT_EQ(a.toIPv4Address(), 0x7F000001u);
    ASSERT_TRUE(DottedAddress::parse("255.255.255.255", &a));
    EXPECT_EQ(a.toIPv4Address(), 0xFFFFFFFFu);
    struct Case
    {
        const char* text;
        quint32 address;
    };
    // Each part converts as a decimal number does: blanks around it, a plus
    // sign and any number of leading zeros pass.
    for (const Case& c :
         {Case{"010.0.0.7", 0x0A000007u}, Case{" 127.0.0.1", 0x7F000001u}, Case{"127.0.0.1 ", 0x7F000001u},
          Case{"1.2.3.+4", 0x01020304u}, Case{"127.0.0.000001", 0x7F000001u}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(DottedAddress::parse(c.text, &a));
        EXPECT_EQ(a.toIPv4Address(), c.address);
    }
}

TEST(DottedAddress, RefusesEverythingElse)
{
    for (const char* text : {"127.0.0.256", "127.0.0", "127..0.1", "", "1.2.3.4.5", "a.b.c.d", "1.2.3.-4",
                             "1.2.3.0x4", "1.2. .4", "1.2.3.4 5", "localhost", "1.2.3.4."}) {
        SCOPED_TRACE(text);
        // The null pointer also checks that refused text is not written anywhere. "1.2.3.4." fails
        // because the last dot opens an empty fifth part.
        EXPECT_FALSE(DottedAddress::parse(text, nullptr));
    }
}

TEST(DottedAddress, Ports)
{
    quint16 p = 0;
    // The flag says whether port 0 is allowed: "0" passes with true and is refused below with
    // false.
    EXPECT_TRUE(DottedAddress::parsePort("56000", false, &p));
    EXPECT_EQ(p, 56000);
    EXPECT_TRUE(DottedAddress::parsePort("0", true, &p));
    EXPECT_EQ(p, 0);
    EXPECT_TRUE(DottedAddress::parsePort(" 10000 ", false, &p));
    EXPECT_EQ(p, 10000);
    EXPECT_TRUE(DottedAddress::parsePort("0065535", false, &p));
    EXPECT_EQ(p, 65535);
    // 4294967297 is 2^32 + 1, which would pass as port 1 if the conversion wrapped at 32 bits.
    for (const char* text : {"0", "65536", "", " ", "12a", "1 2", "-1", "100000", "4294967297"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DottedAddress::parsePort(text, false, nullptr));
    }
}
