// The cipher against FIPS-197's known answers; built for Linux (libcrypto)
// and for Windows (BCrypt, run under Wine).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Aes128.h"
#include "HexBytes.h"

using namespace vkflight;

TEST(Aes128, Fips197KnownAnswers)
{
    // Vectors are hex text: hex() turns each into bytes, 32 digits to one 16-byte block or key.
    struct Case
    {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const Case& c : cases) {
        // The vector from hex() lives only until this statement ends, so the constructor must take
        // what it needs from the 16 key bytes before it returns.
        Aes128 aes(hex(c.key).data());
        ASSERT_TRUE(aes.valid());
        uint8_t out[16], back[16];
        ASSERT_TRUE(aes.encryptBlock(hex(c.plain).data(), out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), hex(c.cipher));
        // Deciphers the block just produced, not the table's text, so both directions have to
        // agree under one key schedule.
        ASSERT_TRUE(aes.decryptBlock(out, back));
        EXPECT_EQ(std::vector<uint8_t>(back, back + 16), hex(c.plain));
    }
}

TEST(Aes128, EncipheringInPlaceGivesTheSameBlock)
{
    const std::vector<uint8_t> key = hex("000102030405060708090a0b0c0d0e0f");
    Aes128 aes(key.data());
    std::vector<uint8_t> block = hex("00112233445566778899aabbccddeeff");
    // Source and destination are the same 16 bytes, so the cipher may not read input again after
    // writing output over it.
    ASSERT_TRUE(aes.encryptBlock(block.data(), block.data()));
    EXPECT_EQ(block, hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    ASSERT_TRUE(aes.decryptBlock(block.data(), block.data()));
    EXPECT_EQ(block, hex("00112233445566778899aabbccddeeff"));
}
