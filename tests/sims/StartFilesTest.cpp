// What the plug-ins read at start may never hang the simulator or be taken
// for what it is not: the link key file and the settings files are refused at
// once, with one line, when they are a FIFO, a link to /dev/zero or a folder;
// files saved by Windows Notepad (byte-order mark, CRLF) are read; a key given
// twice is refused with its line number.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ConfigReader.h"
#include "LinkKeyFile.h"
#include "simhost/SimHost.h"

namespace {

const char* const kCommand = "00112233445566778899aabbccddeeff";
const char* const kSensor = "ffeeddccbbaa99887766554433221100";

class StartFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vk_start_files_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The file as something else: a FIFO without a writer, a link to an
    // endless device, a folder.
    void MakeOther(const char* kind, const char* name) const
    {
        const std::string path = Path(name);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
        else if (std::string(kind) == "zero")
            std::filesystem::create_symlink("/dev/zero", path);
        else
            std::filesystem::create_directory(path);
    }

    std::filesystem::path dir_;
};

// What a call printed on standard output.
template <typename Fn> std::string Printed(Fn fn)
{
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

const struct
{
    const char* kind;
    const char* says;
} kOthers[] = {{"fifo", "is a FIFO, not a regular file"},
               {"zero", "is a character device, not a regular file"},
               {"folder", "is a folder, not a regular file"}};

}  // namespace

TEST_F(StartFilesTest, KeyFileThatIsNoRegularFileIsRefusedAtOnce)
{
    for (const auto& other : kOthers) {
        const std::string name = std::string("key-") + other.kind;
        MakeOther(other.kind, name.c_str());
        vkflight::LinkKeys keys;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vkflight::LinkKeyFile::load(Path(name.c_str()), keys, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << other.kind;
        EXPECT_EQ("link key file \"" + Path(name.c_str()) + "\" " + other.says, error) << other.kind;
    }
}

TEST_F(StartFilesTest, KeyFileFromNotepadIsRead)
{
    Write("keys", std::string("\xEF\xBB\xBF") + "command=" + kCommand + "\r\nsensor=" + kSensor + "\r\n");
    vkflight::LinkKeys keys;
    std::string error;
    ASSERT_TRUE(vkflight::LinkKeyFile::load(Path("keys"), keys, error)) << error;
    EXPECT_EQ(0x00, keys.command[0]);
    EXPECT_EQ(0xff, keys.command[15]);
    EXPECT_EQ(0xff, keys.sensor[0]);
}

TEST_F(StartFilesTest, KeyGivenTwiceIsRefusedWithItsLine)
{
    Write("keys", std::string("command=") + kCommand + "\n# a comment\nsensor=" + kSensor +
                      "\ncommand=" + kSensor + "\n");
    vkflight::LinkKeys keys;
    std::string error;
    EXPECT_FALSE(vkflight::LinkKeyFile::load(Path("keys"), keys, error));
    EXPECT_EQ("link key file \"" + Path("keys") + "\": line 4 gives the command key a second time", error);
    EXPECT_EQ(std::string::npos, error.find(kSensor));  // never a key in a message
    for (uint8_t b : keys.command)
        EXPECT_EQ(0, b);  // nothing half-loaded is kept
}

TEST_F(StartFilesTest, SettingsFileThatIsNoRegularFileIsRefusedAtOnce)
{
    for (const auto& other : kOthers) {
        const std::string name = std::string("settings-") + other.kind;
        MakeOther(other.kind, name.c_str());
        bool open = true;
        int value = -1;
        const std::string printed = Printed([&] {
            ConfigReader reader(Path(name.c_str()).c_str());
            open = reader.IsOpen();
            value = reader.ReadInt("ThisPort");
        });
        EXPECT_FALSE(open) << other.kind;
        EXPECT_EQ(0, value);
        EXPECT_EQ("settings file \"" + Path(name.c_str()) + "\" " + other.says +
                      "; its settings are not read\n",
                  printed);
    }
    // A missing file is the normal case: no line.
    EXPECT_EQ("", Printed([&] { ConfigReader reader(Path("none.cfg").c_str()); }));
}

TEST_F(StartFilesTest, SettingsFileFromNotepadIsRead)
{
    Write("GimbalSimu.cfg", "\xEF\xBB\xBFThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\n");
    ConfigReader reader(Path("GimbalSimu.cfg").c_str());
    char host[ConfigReader::kTextCapacity] = "";
    EXPECT_EQ(7690, reader.ReadInt("ThisPort"));
    EXPECT_TRUE(reader.ReadText("TrackerIP", host));
    EXPECT_STREQ("127.0.0.1", host);
    EXPECT_EQ(7860, reader.ReadInt("TrackerPort"));
    EXPECT_TRUE(reader.InOrder());
}

TEST_F(StartFilesTest, SettingGivenTwiceIsRefusedWithItsLine)
{
    // Given again in place of the next key, and again after the last one read.
    const struct
    {
        const char* text;
        int line;
        int trackerPort;
    } cases[] = {{"ThisPort=7690\r\n\r\nThisPort=7000\r\nTrackerPort=7860\r\n", 3, 0},
                 {"ThisPort=7690\r\nTrackerPort=7860\r\nThisPort=7000\r\n", 3, 7860}};
    for (const auto& c : cases) {
        Write("GimbalSimu.cfg", c.text);
        int thisPort = 0, trackerPort = 0, repeated = 0;
        const std::string printed = Printed([&] {
            ConfigReader reader(Path("GimbalSimu.cfg").c_str());
            thisPort = reader.ReadInt("ThisPort");
            trackerPort = reader.ReadInt("TrackerPort");
            repeated = reader.RepeatedLine();
            if (c.trackerPort == 0)
                EXPECT_EQ(c.line, repeated);
        });
        EXPECT_EQ(7690, thisPort);  // the first value stands, not overridden
        EXPECT_EQ(c.trackerPort, trackerPort);
        EXPECT_EQ(
            "settings file \"" + Path("GimbalSimu.cfg") + "\": line " + std::to_string(c.line) +
                " gives ThisPort a second time and is refused; it and the lines after it are not read\n",
            printed);
    }
}

// The whole plug-in: a FIFO where the link key file should be does not hold
// the simulator's start.
TEST_F(StartFilesTest, FlightPluginStartsPastAFifoKeyFile)
{
    MakeOther("fifo", "VaskelLink.key");
    simhost::SimHost host;
    host.SetSimulatorFolder(dir_.string());
    ASSERT_TRUE(host.AddPlugin(VK_FLIGHT_PATH));
    bool started = false;
    const std::string printed = Printed([&] { started = host.Start(); });
    EXPECT_TRUE(started) << host.LastError();
    EXPECT_NE(std::string::npos,
              printed.find("link key file \"VaskelLink.key\" is a FIFO, not a regular file"))
        << printed;
    host.Step(3);
}
