/*
 * Checks that key=value settings are read strictly in sequence. The fixture owns a temporary file;
 * a test writes its text there, reads it back through ConfigReader in a fixed key order and
 * compares the fields. One rule recurs: a missing key or unreadable value yields 0 for a number or
 * leaves a text untouched, and the keys after it are not read either.
 */
#include "ConfigReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct GimbalLike
{
    uint16_t thisPort = 0;
    char trackerIp[80] = {};
    uint16_t trackerPort = 0;
    char seekerIp[80] = {};
    uint16_t seekerPort = 0;
    uint8_t isTarget = 0;
    uint8_t isIntegra = 0;
};

class ConfigReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkstemp writes the generated name into this array, so it cannot be a string literal. The
        // descriptor is closed at once because only the path is needed.
        char name[] = "/tmp/cfgtestXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        m_path = name;
    }
    void TearDown() override { unlink(m_path.c_str()); }

    void Write(const std::string& content)
    {
        // Opening truncates the file, so a test can write several contents in turn; the stream
        // closes on return, before a reader opens the path.
        std::ofstream out(m_path, std::ios::binary);
        out << content;
    }

    // Asks for the keys in the order kFull lists them. -1 means the file did not open; 0 does not
    // mean that every key was found.
    int Read(GimbalLike& c)
    {
        ConfigReader r(m_path.c_str());
        if (!r.IsOpen())
            return -1;
        c.thisPort = static_cast<uint16_t>(r.ReadInt("ThisPort"));
        r.ReadText("TrackerIP", c.trackerIp);
        c.trackerPort = static_cast<uint16_t>(r.ReadInt("TrackerPort"));
        r.ReadText("SeekerIP", c.seekerIp);
        c.seekerPort = static_cast<uint16_t>(r.ReadInt("SeekerPort"));
        c.isTarget = static_cast<uint8_t>(r.ReadInt("IsTarget"));
        c.isIntegra = static_cast<uint8_t>(r.ReadInt("IsIntegra"));
        return 0;
    }

    std::string m_path;
};

const char* kFull = "ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\nSeekerIP=10.1.2.3\r\n"
                    "SeekerPort=7870\r\nIsTarget=1\r\nIsIntegra=1\r\n";

void ExpectFull(const GimbalLike& c)
{
    EXPECT_EQ(c.thisPort, 7690);
    EXPECT_STREQ(c.trackerIp, "127.0.0.1");
    EXPECT_EQ(c.trackerPort, 7860);
    EXPECT_STREQ(c.seekerIp, "10.1.2.3");
    EXPECT_EQ(c.seekerPort, 7870);
    EXPECT_EQ(c.isTarget, 1);
    EXPECT_EQ(c.isIntegra, 1);
}

TEST_F(ConfigReaderTest, LineEndsAndBlankLinesReadAlike)
{
    std::string lf = kFull, blank;
    for (size_t p; (p = lf.find("\r\n")) != std::string::npos;)
        lf.replace(p, 2, "\n");
    // Puts two blank lines after each line, one ending in CR LF and one in LF alone.
    for (const char* c = kFull; *c; ++c) {
        blank += *c;
        if (*c == '\n')
            blank += "\r\n\n";
    }
    for (const std::string& content : {std::string(kFull), lf, blank}) {
        Write(content);
        GimbalLike c;
        ASSERT_EQ(Read(c), 0);
        ExpectFull(c);
    }
}

TEST_F(ConfigReaderTest, MisspeltThirdKeyEndsReading)
{
    // The four keys after the misspelt one are correct, yet they stay at their defaults: reading
    // does not pick up again further down.
    Write("ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPrt=7860\r\nSeekerIP=10.1.2.3\r\n"
          "SeekerPort=7870\r\nIsTarget=1\r\nIsIntegra=1\r\n");
    GimbalLike c;
    ASSERT_EQ(Read(c), 0);
    EXPECT_EQ(c.thisPort, 7690);
    EXPECT_STREQ(c.trackerIp, "127.0.0.1");
    EXPECT_EQ(c.trackerPort, 0);
    EXPECT_STREQ(c.seekerIp, "");
    EXPECT_EQ(c.seekerPort, 0);
    EXPECT_EQ(c.isTarget, 0);
    EXPECT_EQ(c.isIntegra, 0);
}

TEST_F(ConfigReaderTest, KeysOutOfOrderAreNotRead)
{
    // ThisPort is asked for first but the file starts with TrackerIP, so the mismatch costs both
    // values.
    Write("TrackerIP=127.0.0.1\r\nThisPort=7690\r\n");
    GimbalLike c;
    ASSERT_EQ(Read(c), 0);
    EXPECT_EQ(c.thisPort, 0);
    EXPECT_STREQ(c.trackerIp, "");
}

TEST_F(ConfigReaderTest, FileEndingEarlyLeavesLaterKeysZero)
{
    Write("ThisPort=7690\r\nTrackerIP=h\r\nTrackerPort=1\r\nSeekerIP=s\r\nSeekerPort=2\r\n");
    GimbalLike c;
    // A preset 9 shows that a key past the end of the file is returned as 0, not merely left
    // unassigned.
    c.isTarget = 9;
    ASSERT_EQ(Read(c), 0);
    EXPECT_EQ(c.seekerPort, 2);
    EXPECT_EQ(c.isTarget, 0);
    EXPECT_EQ(c.isIntegra, 0);
}

TEST_F(ConfigReaderTest, LongTextIsCutAndTheNextKeyStillReads)
{
    // The 80-byte field takes 79 characters and the terminator. The other 21 must be skipped with
    // their line, or TrackerPort would not be found.
    const std::string host(100, 'h');
    Write("ThisPort=7690\r\nTrackerIP=" + host + "\r\nTrackerPort=7860\r\n");
    GimbalLike c;
    ASSERT_EQ(Read(c), 0);
    EXPECT_EQ(std::string(c.trackerIp), std::string(79, 'h'));
    EXPECT_EQ(c.trackerPort, 7860);
}

TEST_F(ConfigReaderTest, EmptyTextValueIsNotReadAndKeepsPrevious)
{
    Write("ThisPort=7690\r\nTrackerIP=\r\nTrackerPort=7860\r\n");
    ConfigReader r(m_path.c_str());
    char text[80] = "before";
    EXPECT_EQ(r.ReadInt("ThisPort"), 7690);
    EXPECT_FALSE(r.ReadText("TrackerIP", text));
    EXPECT_STREQ(text, "before");
    // The TrackerPort line is well formed, but the empty value before it has already ended the
    // reading.
    EXPECT_EQ(r.ReadInt("TrackerPort"), 0);
}

TEST_F(ConfigReaderTest, BlanksBeforeATextValueAreSkipped)
{
    // Leading spaces and tabs are dropped; a value of blanks alone counts as empty, so the text
    // keeps "before" and the next port reads 0.
    const struct
    {
        const char* line;
        bool read;
        const char* text;
        int nextPort;
    } cases[] = {
        {"TrackerIP= 10.0.0.1\r\n", true, "10.0.0.1", 7860},
        {"TrackerIP=\t 10.0.0.1\n", true, "10.0.0.1", 7860},
        {"TrackerIP= \r\n", false, "before", 0},
    };
    for (const auto& c : cases) {
        Write(std::string("ThisPort=7690\r\n") + c.line + "TrackerPort=7860\r\n");
        ConfigReader r(m_path.c_str());
        char text[80] = "before";
        EXPECT_EQ(r.ReadInt("ThisPort"), 7690);
        EXPECT_EQ(r.ReadText("TrackerIP", text), c.read) << c.line;
        EXPECT_STREQ(text, c.text) << c.line;
        EXPECT_EQ(r.ReadInt("TrackerPort"), c.nextPort) << c.line;
    }
}

TEST_F(ConfigReaderTest, MissingFileIsReported)
{
    // The fixture has already created the file, so it is removed here; the second unlink in
    // TearDown fails without effect.
    unlink(m_path.c_str());
    GimbalLike c;
    EXPECT_EQ(Read(c), -1);
    EXPECT_EQ(c.thisPort, 0);
}

TEST_F(ConfigReaderTest, NonNumericValueEndsReading)
{
    Write("ThisPort=abc\r\nTrackerIP=127.0.0.1\r\n");
    GimbalLike c;
    ASSERT_EQ(Read(c), 0);
    EXPECT_EQ(c.thisPort, 0);
    EXPECT_STREQ(c.trackerIp, "");
}

}  // namespace
