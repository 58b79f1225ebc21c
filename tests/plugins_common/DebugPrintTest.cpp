/*
 * Checks the text DebugPrint hands to its sink after cutting and trimming. The fixture clears a
 * shared string and installs Collect, which appends to it, then removes the sink after the test.
 */
#include "DebugPrint.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_lines;
void Collect(const char* line)
{
    g_lines += line;
}

class DebugPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lines.clear();
        SetDebugSink(&Collect);
    }
    void TearDown() override { SetDebugSink(nullptr); }
};

TEST_F(DebugPrintTest, LongResultIsCutTo511CharactersAndOneLineBreak)
{
    const std::string text(600, 'x');
    DebugPrint("%s", text.c_str());
    EXPECT_EQ(g_lines, std::string(511, 'x') + "\r\n");
}

TEST_F(DebugPrintTest, TrailingWhiteSpaceBecomesExactlyOneLineBreak)
{
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"value=%d   \n\r\n \t", "value=7\r\n"},
        {"value=%d", "value=7\r\n"},
        {"  lead kept %d", "  lead kept 7\r\n"},
        {"\n\n", "\r\n"},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        // The argument 7 goes to every format; "\n\n" has no place for it and ignores it.
        DebugPrint(c.format, 7);
        EXPECT_EQ(g_lines, c.expected) << c.format;
    }
}

TEST_F(DebugPrintTest, CutLineEndingInSpacesLosesThem)
{
    // Of the 600 characters, the first 511 are 505 letters and six spaces, and those spaces must
    // go too.
    const std::string text = std::string(505, 'a') + std::string(95, ' ');
    DebugPrint("%s", text.c_str());
    EXPECT_EQ(g_lines, std::string(505, 'a') + "\r\n");
}

TEST_F(DebugPrintTest, SilentTraceWritesNothing)
{
    VK_TRACE("[thread 0x%X] UdpThread on Port:%d", 1u, 7690);
    EXPECT_TRUE(g_lines.empty());
}

}  // namespace
