/*
 * Checks that the configuration reader takes its keys in order, zeroes the fields it did not reach
 * and reports a file it cannot open. The cases share one object, so values left over from an
 * earlier read would show.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TargetConfig.h"

namespace {

std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed before
    // the path is returned; binary mode keeps \r\n as written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(TargetConfigTest, ReadsTheKeysInOrder)
{
    TargetConfig c;
    const std::string full = Write(
        "target_cfg_full.cfg", "GcsIP=192.168.1.20\r\nGcsPort=7700\r\nThisPort=7680\r\nOtherIP=127.0.0.1\r\n"
                               "OtherPort=7690\r\nDispMode=3\r\nDispSize=12\r\n");
    ASSERT_EQ(0, c.Read(full.c_str()));
    EXPECT_STREQ("192.168.1.20", c.gcsIp);
    EXPECT_EQ(7700, c.gcsPort);
    EXPECT_EQ(7680, c.thisPort);
    EXPECT_STREQ("127.0.0.1", c.otherIp);
    EXPECT_EQ(7690, c.otherPort);
    EXPECT_EQ(3, c.dispMode);
    EXPECT_EQ(12, c.dispSize);

    // A misspelt key stops the reading there; a second read starts from scratch.
    const std::string misspelt = Write(
        "target_cfg_misspelt.cfg", "GcsIP=10.0.0.1\nGcsPort=1\nThisPort=2\nOtherIP=10.0.0.2\nOtherPort=3\n"
                                   "DispMod=1\nDispSize=5\n");
    ASSERT_EQ(0, c.Read(misspelt.c_str()));
    EXPECT_STREQ("10.0.0.2", c.otherIp);
    EXPECT_EQ(3, c.otherPort);
    EXPECT_EQ(0, c.dispMode);
    // DispSize is spelt correctly, yet stays 0 because reading ended one key earlier, though Read
    // still returned 0.
    EXPECT_EQ(0, c.dispSize);

    EXPECT_EQ(-1, c.Read("/nonexistent/TargetSimu.cfg"));
    EXPECT_STREQ("", c.gcsIp);
    EXPECT_EQ(0, c.thisPort);
    std::remove(full.c_str());
    std::remove(misspelt.c_str());
}
