// The link key file on Windows: random keys from BCrypt, written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "LinkKeyFile.h"
#include "SecureBytes.h"

using namespace vkflight;

TEST(KeyBytes, RandomKeysDifferAndWipeClears)
{
    // Both start as zeros, so a randomBytes that reported success without writing would leave them
    // equal and fail the comparison.
    uint8_t a[16] = {}, b[16] = {};
    ASSERT_TRUE(randomBytes(a, sizeof a));
    ASSERT_TRUE(randomBytes(b, sizeof b));
    EXPECT_NE(0, std::memcmp(a, b, sizeof a));
    wipeBytes(a, sizeof a);
    const uint8_t zero[16] = {};
    EXPECT_EQ(0, std::memcmp(a, zero, sizeof a));
}

TEST(KeyBytes, RandomKeyFileReadsBack)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tolvo-keys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::string error;
    ASSERT_TRUE(LinkKeyFile::writeRandom(path.string(), error)) << error;
    LinkKeys keys;
    // Not fatal, so that a failed load still reaches the removal of the file below.
    EXPECT_TRUE(LinkKeyFile::load(path.string(), keys, error)) << error;
    // The two directions must not share a key; this would catch one key written twice.
    EXPECT_NE(0, std::memcmp(keys.command, keys.sensor, 16));
    std::filesystem::remove(path);
}
