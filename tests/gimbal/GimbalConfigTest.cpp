/*
 * Writes small configuration files, reads them with GimbalConfig and checks both the plain fields
 * and the socket addresses made from them. The keys are expected in a fixed order, and reading
 * ends at the first one that does not match, which leaves the later fields at zero or empty. The
 * destinations are filled in even then, and also when the file is missing.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GimbalConfig.h"

namespace {

// mkstemp creates the file under a unique name; its descriptor is closed because the stream opens
// it again by name. Binary mode keeps the line ends as given. The caller removes the file.
std::string Write(const std::string& text)
{
    char pattern[] = "/tmp/gimbal_cfg_XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    std::ofstream(pattern, std::ios::binary) << text;
    return pattern;
}

// inet_ntoa returns a shared buffer that a later call may overwrite, so the text is copied into a
// string.
std::string Host(const sockaddr_in& a)
{
    return inet_ntoa(a.sin_addr);
}

}  // namespace

struct ConfigCase
{
    const char* what;
    std::string text;
    uint16_t thisPort, trackerPort, seekerPort;
    const char* trackerIp;
    const char* seekerIp;
    int isTarget, isIntegra;
};

TEST(GimbalConfigTest, ReadsTheKeysInOrder)
{
    // In the last case the two keys before the misspelt one keep their values, while SeekerIP and
    // those after it stay unset although they are spelt correctly. Read still returns 0.
    const ConfigCase cases[] = {
        {"all keys",
         "ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\nSeekerIP=10.1.2.3\r\nSeekerPort="
         "7870\r\n"
         "IsTarget=1\r\nIsIntegra=1\r\n",
         7690, 7860, 7870, "127.0.0.1", "10.1.2.3", 1, 1},
        {"LF line ends",
         "ThisPort=7690\nTrackerIP=127.0.0.1\nTrackerPort=7860\nSeekerIP=10.1.2.3\nSeekerPort=7870\n"
         "IsTarget=0\nIsIntegra=1\n",
         7690, 7860, 7870, "127.0.0.1", "10.1.2.3", 0, 1},
        {"without the mode lines",
         "ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\nSeekerIP=127.0.0.1\r\n"
         "SeekerPort=7870\r\n",
         7690, 7860, 7870, "127.0.0.1", "127.0.0.1", 0, 0},
        {"misspelt third key",
         "ThisPort=7690\r\nTrackerIP=10.0.0.9\r\nTrackerPrt=7860\r\nSeekerIP=10.1.2.3\r\n"
         "SeekerPort=7870\r\nIsTarget=1\r\nIsIntegra=1\r\n",
         7690, 0, 0, "10.0.0.9", "", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.text);
        GimbalConfig cfg;
        EXPECT_EQ(0, cfg.Read(path.c_str())) << c.what;
        EXPECT_EQ(c.thisPort, cfg.thisPort) << c.what;
        EXPECT_STREQ(c.trackerIp, cfg.trackerIp) << c.what;
        EXPECT_EQ(c.trackerPort, cfg.trackerPort) << c.what;
        EXPECT_STREQ(c.seekerIp, cfg.seekerIp) << c.what;
        EXPECT_EQ(c.seekerPort, cfg.seekerPort) << c.what;
        EXPECT_EQ(c.isTarget, cfg.isTarget) << c.what;
        EXPECT_EQ(c.isIntegra, cfg.isIntegra) << c.what;
        // The destinations: an empty host resolves to 127.0.0.1.
        EXPECT_EQ(c.trackerIp[0] ? c.trackerIp : "127.0.0.1", Host(cfg.trackerDestination)) << c.what;
        // sin_port is in network byte order, so it is converted before comparing.
        EXPECT_EQ(c.trackerPort, ntohs(cfg.trackerDestination.sin_port)) << c.what;
        EXPECT_EQ(c.seekerIp[0] ? c.seekerIp : "127.0.0.1", Host(cfg.statusDestination)) << c.what;
        EXPECT_EQ(c.seekerPort, ntohs(cfg.statusDestination.sin_port)) << c.what;
        std::filesystem::remove(path);
    }
}

TEST(GimbalConfigTest, MissingFileLeavesZerosAndLoopbackDestinations)
{
    GimbalConfig cfg;
    // A missing file is reported with -1, unlike a bad key.
    EXPECT_EQ(-1, cfg.Read("/tmp/no_such_gimbal_config.cfg"));
    EXPECT_EQ(0, cfg.thisPort);
    EXPECT_EQ(0, cfg.isTarget);
    EXPECT_EQ("127.0.0.1", Host(cfg.statusDestination));
    EXPECT_EQ(0, ntohs(cfg.statusDestination.sin_port));
}
