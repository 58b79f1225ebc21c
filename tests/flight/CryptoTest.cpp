/*
 * Checks the link key file and the two block codecs. The key tests write a file in a temporary
 * folder, load it and compare the keys byte by byte, or expect a failure whose message names the
 * file but shows no key digits. The codec test encodes fixed patterns, checks how the enciphered
 * bytes are laid out and then decodes them, so an encoder and a decoder that share the same wrong
 * layout still fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Aes128.h"
#include "CommandCodec.h"
#include "HexBytes.h"
#include "LinkKeyFile.h"
#include "SensorCodec.h"
#include "TempFolder.h"

using namespace vkflight;

namespace {
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}
}  // namespace

TEST(LinkKeyFile, ReadsBothKeysAndRandomFilesDiffer)
{
    TempFolder dir("vkflight-keys");
    ASSERT_TRUE(dir.created());
    const std::string path = dir.path() + "/keys";
    // The text mixes a comment, a blank line, upper-case digits and a CRLF end. If the loader kept
    // the carriage return, the command value would have 33 characters instead of 32.
    writeFile(
        path,
        "# keys\n\ncommand=000102030405060708090A0B0C0D0E0F\r\nsensor=2b7e151628aed2a6abf7158809cf4f3c\n");
    LinkKeys keys;
    std::string error;
    ASSERT_TRUE(LinkKeyFile::load(path, keys, error)) << error;
    EXPECT_EQ(std::vector<uint8_t>(keys.command, keys.command + 16), hex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(std::vector<uint8_t>(keys.sensor, keys.sensor + 16), hex("2b7e151628aed2a6abf7158809cf4f3c"));

    LinkKeys a, b;
    ASSERT_TRUE(LinkKeyFile::writeRandom(path, error));
    ASSERT_TRUE(LinkKeyFile::load(path, a, error));
    ASSERT_TRUE(LinkKeyFile::writeRandom(path, error));
    ASSERT_TRUE(LinkKeyFile::load(path, b, error));
    EXPECT_NE(0, memcmp(a.command, b.command, 16));
    // The two keys of one file must differ as well, so one random value written twice would fail
    // here.
    EXPECT_NE(0, memcmp(a.command, a.sensor, 16));
}

TEST(LinkKeyFile, FailuresNameTheFileAndNeverTheKey)
{
    TempFolder dir("vkflight-keys");
    ASSERT_TRUE(dir.created());
    const std::string path = dir.path() + "/bad";
    const std::string secret = "00112233445566778899aabbccddeeff";
    struct Case
    {
        const char* content;  // null: no file
        const char* expect;
    } cases[] = {
        {nullptr, "cannot be read"},
        {"command=00112233445566778899aabbccddeeff\n", "lacks the sensor key"},
        {"command=00112233445566778899aabbccddeeff\nsensor=0011\n", "line 2"},
        {"sensor=00112233445566778899aabbccddeeff\ncommand=00112233445566778899aabbccddeefg\n", "line 2"},
        {"key=00112233445566778899aabbccddeeff\n", "line 1"},
    };
    for (const Case& c : cases) {
        // All cases share one path, so the file of the previous case has to go before a case
        // without content can stand for a missing file.
        unlink(path.c_str());
        if (c.content)
            writeFile(path, c.content);
        LinkKeys keys;
        std::string error;
        EXPECT_FALSE(LinkKeyFile::load(path, keys, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        // The digits 00112233 begin the command value in each case that has one, so finding them
        // would mean the message quotes the key.
        EXPECT_EQ(error.find(secret.substr(0, 8)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        const uint8_t zero[16] = {};
        EXPECT_EQ(0, memcmp(keys.command, zero, 16));
    }
}

TEST(Codecs, CommandAndSensorBlocksRoundTrip)
{
    const auto key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    Aes128 aes(key.data());
    uint8_t plain[71], enc[71], back[71];
    for (int i = 0; i < 71; ++i)
        plain[i] = uint8_t(i * 7 + 3);
    ASSERT_TRUE(CommandCodec::encode(aes, plain, enc));
    // Bytes 16 to 70 are XORed with the first enciphered byte: plain[16] is 16 * 7 + 3 = 115, so
    // enc[16] must be 115 ^ enc[0].
    for (int i = 16; i < 71; ++i)
        EXPECT_EQ(enc[i], uint8_t(plain[i] ^ enc[0]));
    ASSERT_TRUE(CommandCodec::decode(aes, enc, back));
    EXPECT_EQ(0, memcmp(plain, back, 71));

    uint8_t block[128], sensorEnc[128], sensorBack[128];
    for (int i = 0; i < 128; ++i)
        block[i] = uint8_t(255 - i);
    ASSERT_TRUE(SensorCodec::encodeBlock(aes, block, sensorEnc));
    // Byte 0 of a sensor block stays in the clear, which moves the enciphered part to bytes 1 to
    // 16 and makes byte 1 the mask for the rest. For example, block[17] is 238, so sensorEnc[17]
    // must be 238 ^ sensorEnc[1].
    EXPECT_EQ(sensorEnc[0], block[0]);
    for (int i = 17; i < 128; ++i)
        EXPECT_EQ(sensorEnc[i], uint8_t(block[i] ^ sensorEnc[1]));
    ASSERT_TRUE(SensorCodec::decodeBlock(aes, sensorEnc, sensorBack));
    EXPECT_EQ(0, memcmp(block, sensorBack, 128));
}
