// The link key file: whole lines, refused lines with their numbers, the mode
// the kit writes and the warning for a file others may read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "LinkKeyFile.h"
#include "TempFolder.h"

using namespace vkflight;

namespace {

// The sensor key is the command key with its bytes reversed, so a loader that swaps the two fails
// on the first byte.
const std::string kCommand = "00112233445566778899aabbccddeeff";
const std::string kSensor = "ffeeddccbbaa99887766554433221100";

void writeBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps carriage returns and NUL bytes as given, and truncation removes the
    // content of the previous case.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(LinkKeyFileLines, WholeLinesAreReadAndBadOnesRefusedWithTheirNumber)
{
    TempFolder dir("vkflight-keylines");
    ASSERT_TRUE(dir.created());
    const std::string path = dir.path() + "/keys";
    const std::string both = "command=" + kCommand + "\nsensor=" + kSensor + "\n";
    // Several cases sit on an edge. A '#' with 4095 more bytes makes a line of exactly 4096 and
    // loads; one byte more is refused. The key text after 300 comment characters would pass for a
    // line of its own if long lines were read in pieces. Strings with a NUL give their length,
    // because a plain literal would end at that byte. The last key has 33 digits, one too many.
    struct Case
    {
        const char* name;
        std::string content;
        const char* error;  // null: loads
    } cases[] = {
        {"plain", both, nullptr},
        {"comment longer than any old buffer", "# " + std::string(600, 'c') + "\n" + both, nullptr},
        {"CRLF ends and no last newline", "command=" + kCommand + "\r\nsensor=" + kSensor, nullptr},
        {"a long comment's tail supplies no key",
         "#" + std::string(300, 'x') + "command=" + kCommand + "\nsensor=" + kSensor + "\n",
         "lacks the command key"},
        {"too long a line", both + std::string(5000, ' ') + "\n", "line 3 is longer than 4096 bytes"},
        {"longest line allowed", "#" + std::string(4095, 'y') + "\n" + both, nullptr},
        {"one byte more", "#" + std::string(4096, 'y') + "\n" + both, "line 1 is longer than 4096 bytes"},
        {"NUL after a key",
         "command=" + kCommand + std::string("\0garbage", 8) + "\nsensor=" + kSensor + "\n",
         "line 1 holds a NUL byte"},
        {"NUL in a comment",
         "sensor=" + kSensor + "\n\n#" + std::string("\0", 1) + "\ncommand=" + kCommand + "\n",
         "line 3 holds a NUL byte"},
        {"bad key after a long comment", "#" + std::string(1000, 'z') + "\ncommand=" + kCommand + "0\n",
         "line 2 is not command="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.content);
        ::chmod(path.c_str(), 0600);
        LinkKeys keys;
        std::string error, warning;
        const bool loaded = LinkKeyFile::load(path, keys, error, &warning);
        // The file has mode 0600 here, so no warning about its mode may appear, whether the load
        // succeeds or fails.
        EXPECT_TRUE(warning.empty()) << warning;
        if (!c.error) {
            EXPECT_TRUE(loaded) << error;
            // The first and last command bytes and the first sensor byte are enough to tell a
            // shifted, cut or swapped key.
            EXPECT_EQ(keys.command[0], 0x00);
            EXPECT_EQ(keys.command[15], 0xff);
            EXPECT_EQ(keys.sensor[0], 0xff);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find(kCommand.substr(0, 8)), std::string::npos) << error;
        // Holds even for the overlong third line, where both keys were already complete: a failed
        // load hands over neither of them.
        const uint8_t zero[16] = {};
        EXPECT_EQ(0, std::memcmp(keys.command, zero, 16));
        EXPECT_EQ(0, std::memcmp(keys.sensor, zero, 16));
    }
}

// Goes through two stages. First writeRandom must end with mode 0600 from each starting mode, and
// its file must load without a warning. Then the mode is loosened by hand, which must bring a
// warning but still load the keys.
TEST(LinkKeyFileModes, WrittenAs0600WhateverTheModeBeforeAndOpenFilesWarnOnce)
{
    TempFolder dir("vkflight-keymode");
    ASSERT_TRUE(dir.created());
    const std::string path = dir.path() + "/" + LinkKeyFile::kFileName;
    struct Case
    {
        const char* name;
        int modeBefore;  // -1: no file before
    } cases[] = {{"new file", -1}, {"over 0644", 0644}, {"over 0666", 0666}, {"over 0600", 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(path.c_str());
        if (c.modeBefore >= 0) {
            writeBytes(path, "old\n");
            // A new file gets its mode through the umask, so chmod is needed to set exactly the
            // mode the case names.
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.modeBefore)), 0);
        }
        std::string error;
        ASSERT_TRUE(LinkKeyFile::writeRandom(path, error)) << error;
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so those must be
        // clear too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // After a successful write nothing may be left under the name with .new added.
        EXPECT_NE(::access((path + ".new").c_str(), F_OK), 0);
        LinkKeys keys;
        std::string warning;
        EXPECT_TRUE(LinkKeyFile::load(path, keys, error, &warning)) << error;
        EXPECT_TRUE(warning.empty()) << warning;
    }

    // A file others may read is used, with one warning line that names it and
    // never the keys.
    LinkKeys keys;
    // A marked first byte makes a leaked key easy to find: with zeros after it, the command key in
    // lower-case hex would begin with ab000000, the text searched for below.
    keys.command[0] = 0xAB;
    keys.sensor[0] = 0xCD;
    std::string error;
    ASSERT_TRUE(LinkKeyFile::write(path, keys, error)) << error;
    // 0640 opens the file to the group alone and 0604 to others alone, so each of the two must be
    // enough for the warning.
    for (int mode : {0640, 0604, 0644}) {
        ASSERT_EQ(::chmod(path.c_str(), mode_t(mode)), 0);
        LinkKeys read;
        std::string warning;
        EXPECT_TRUE(LinkKeyFile::load(path, read, error, &warning)) << error;
        EXPECT_EQ(read.command[0], 0xAB);
        EXPECT_NE(warning.find(path), std::string::npos) << warning;
        EXPECT_NE(warning.find("group or others"), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos);
        EXPECT_EQ(warning.find("ab000000"), std::string::npos) << warning;
    }
}

}  // namespace
