// VK_Flight loaded in simhost, spoken to over real UDP sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <simhost/DataRefNames.h>
#include <simhost/SimHost.h>

#include "CommandFrames.h"
#include "LinkKeyFile.h"
#include "RotorFilters.h"
#include "SensorCodec.h"
#include "StatusDisplay.h"
#include "TempFolder.h"
#include "UdpPeer.h"

using namespace vkflight;
namespace names = simhost::DataRefNames;

namespace {

// Gives each test its own temporary folder, which serves as the simulator's folder and has an
// aircraft folder inside it. A test writes the keys, marker and configuration it wants, calls
// startHost, and then drives the plug-in by stepping frames and exchanging datagrams with it.
class PluginInSimhost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.created());
        folder = temp.path();
        aircraft = folder + "/Aircraft";
        ::mkdir(aircraft.c_str(), 0755);
    }
    void TearDown() override
    {
        // The host stops first, so the plug-in is no longer running when its folder is deleted.
        host.Stop();
        ASSERT_TRUE(temp.remove());
    }
    void writeKeys()
    {
        // The keys are loaded back from the file just written, so the test encrypts and decrypts
        // with the same pair the plug-in finds there.
        std::string error;
        ASSERT_TRUE(LinkKeyFile::writeRandom(folder + "/" + LinkKeyFile::kFileName, error));
        ASSERT_TRUE(LinkKeyFile::load(folder + "/" + LinkKeyFile::kFileName, keys, error));
    }
    void markAircraft(int type) { std::ofstream(aircraft + "/VaskelType.txt") << type << "\n"; }
    void writeConfig(const std::string& text) { std::ofstream(folder + "/VaskelSimu.cfg") << text; }
    // Call this after the key, marker and configuration files are written, since the plug-in is
    // expected to find them when it starts. Rendering is off, but the status window's text can
    // still be read.
    bool startHost()
    {
        host.SetSimulatorFolder(folder);
        host.SetAircraftFolder(aircraft);
        host.SetRendering(false);
        host.SetFrameTime(0.01);
        host.AddPlugin(VK_FLIGHT_PLUGIN);
        return host.Start();
    }
    // Frames with a short pause, so datagrams sent meanwhile reach the receive threads.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            host.Step(1);
            usleep(1000);
        }
    }
    // What run() prints on standard output, caught in a file in the folder.
    template <typename Run> std::string printedBy(Run run)
    {
        // Text buffered earlier must reach the real output before descriptor 1 is redirected, or
        // it would be taken for output of run().
        fflush(stdout);
        const std::string outPath = folder + "/stdout.txt";
        const int saved = dup(1);
        FILE* out = std::fopen(outPath.c_str(), "w");
        dup2(fileno(out), 1);
        run();
        // Without this flush, text that run() left in the buffer would come out after the switch
        // back, on the real output instead of in the file.
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::fclose(out);
        std::ifstream in(outPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // With port taken by another socket: one line with the port and the
    // system's reason on standard output, and the status window shows it.
    void checkBindFailure(uint16_t port)
    {
        // The port is occupied before the host starts and stays so until this method returns, so
        // the plug-in's own bind must fail.
        UdpPeer occupant(port);
        ASSERT_TRUE(occupant.Bound());
        writeKeys();
        markAircraft(2);
        bool started = false;
        const std::string text = printedBy([&] {
            started = startHost();
            // The failure may take some frames to reach the window, so this polls for it: at most
            // 500 frames with a pause of 1 ms each, a little over half a second.
            for (int i = 0; i < 500 && host.WindowText().find("not bound") == std::string::npos; ++i)
                frames(1);
        });
        ASSERT_TRUE(started) << host.LastError();
        // The reason is taken from the system's own table, so the test holds whatever wording the
        // C library uses.
        const std::string reason = std::strerror(EADDRINUSE);
        EXPECT_NE(text.find("\n Error:bind UDP port " + std::to_string(port) + ": " + reason + "\n"),
                  std::string::npos)
            << text;
        const std::vector<simhost::TextLine> lines = host.WindowTexts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("[UDP port " + std::to_string(port) + " not bound: " + reason + "]"),
                  std::string::npos)
            << lines[0].text;
        EXPECT_FLOAT_EQ(lines[0].rgb[0], StatusDisplay::kFailureColour.r);
        EXPECT_FLOAT_EQ(lines[0].rgb[1], StatusDisplay::kFailureColour.g);
    }
    std::vector<uint8_t> command(const CommandBlock& b)
    {
        Aes128 aes(keys.command);
        return commandFrame(aes, b);
    }

    // Declared before the host and so destroyed after it: members go in reverse order.
    TempFolder temp{"vkflight-host"};
    std::string folder, aircraft;
    LinkKeys keys;
    simhost::SimHost host;
};
}  // namespace

TEST_F(PluginInSimhost, DefaultsFlyTheMarkedMultirotorAndReportBack)
{
    UdpPeer console(10000);  // no configuration file: 127.0.0.1:10000
    ASSERT_TRUE(console.Bound());
    writeKeys();
    markAircraft(2);
    ASSERT_TRUE(startHost()) << host.LastError();
    // Every data reference of all six aircraft types is one the simulator
    // publishes, but for the fixed-wing's channel 5, which no simulator has.
    EXPECT_EQ(std::vector<std::string>{"tolvo/control/ch5"}, host.MissedDataRefs());
    frames(5);
    // The first field is still unknown because no command block has arrived; the second already
    // shows the type from the marker. Once hover blocks arrive, both read MR.
    EXPECT_NE(host.WindowText().find(" [1.6.0] [??][Aft:MR]"), std::string::npos) << host.WindowText();

    uint16_t from = 0;
    auto got = console.Drain(0, &from);
    ASSERT_GE(got.size(), 3u);
    // Sensor frames leave from the same port that takes the commands.
    EXPECT_EQ(from, 56000);
    // Before any command the loaded type's sensor block is already filled.
    ASSERT_EQ(got.back().size(), wire::kSensorFrameSize);
    const uint8_t *enc, *rotor, *constant;
    Aes128 sensorKey(keys.sensor);
    uint8_t plain[wire::kSensorBlockSize];
    ASSERT_EQ(SensorCodec::parseFrame(got.back().data(), got.back().size(), &enc, &rotor, &constant),
              SensorCodec::ParseResult::Ok);
    ASSERT_TRUE(SensorCodec::decodeBlock(sensorKey, enc, plain));
    EXPECT_EQ(plain[wire::sen::kGpsFix], 5);

    // A command block flies the rotors; a type-1 block does not reach the type-2 aircraft.
    console.SendTo(56000, command(CommandBlock(1).motor(1, 2000)));
    frames(3);
    EXPECT_EQ(host.GetArray(names::kRotorSpeed)[0], 0.0f);
    CommandBlock hover(2);
    for (int m = 1; m <= 4; ++m)
        hover.motor(m, 1600);
    // The block is sent ten times with two frames after each, which gives the rotors 20 frames to
    // reach their speed before it is checked within 5 rad/s.
    for (int i = 0; i < 10; ++i) {
        console.SendTo(56000, command(hover));
        frames(2);
    }
    const std::vector<float> r = host.GetArray(names::kRotorSpeed);
    EXPECT_NEAR(r[0], 4400 * kRpmToRadPerSec, 5.0);
    EXPECT_NE(host.WindowText().find("[MR][Aft:MR]"), std::string::npos) << host.WindowText();
    // What has queued up is thrown away first, so the last datagram read after the next two frames
    // describes the present state and not one from before the hover.
    console.Drain(0);
    frames(2);
    got = console.Drain(0);
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(SensorCodec::parseFrame(got.back().data(), got.back().size(), &enc, &rotor, &constant),
              SensorCodec::ParseResult::Ok);
    ASSERT_TRUE(SensorCodec::decodeBlock(sensorKey, enc, plain));
    EXPECT_EQ(plain[wire::sen::kGpsFix], 5);
    EXPECT_EQ(plain[wire::sen::kFixed116], 40);
    // The word counts 1e-7 degrees, so 300000000 is latitude 30.
    EXPECT_NEAR(le::readI32(plain + wire::sen::kLatitude), 300000000, 1);  // simhost's reference point
    // Elevation is in millimetres. The tolerance of 100, or 10 cm, allows for the aircraft moving
    // between the sending of the frame and this reading.
    EXPECT_NEAR(le::readI32(plain + wire::sen::kElevationMm), host.Get(names::kElevation) * 1000, 100);

    // Motor 3 fails over the control port, and its word in the rotor block is 0.
    console.SendTo(65200, std::vector<uint8_t>{0x14, 0x02, 0x03, 0x01});
    frames(3);
    console.Drain(0);
    frames(2);
    EXPECT_EQ(host.GetArray(names::kRotorSpeed)[2], 0.0f);
    got = console.Drain(0);
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(SensorCodec::parseFrame(got.back().data(), got.back().size(), &enc, &rotor, &constant),
              SensorCodec::ParseResult::Ok);
    // Rotor words are 16 bits wide, so motor 3 sits at byte (3 - 1) * 2 = 4. The first word shows
    // that motor 1 still turns and that the whole block has not merely gone to zero.
    EXPECT_EQ(le::readU16(rotor + 4), 0);
    EXPECT_GT(le::readU16(rotor), 4000);
}

TEST_F(PluginInSimhost, WithoutKeysItSaysSoOnceAndStaysQuiet)
{
    UdpPeer console(0);
    // The peer was opened on port 0, so the system chose its port and the configuration has to
    // carry the number. The lines end in CR LF here, while the other tests use a plain LF.
    writeConfig("FcsIP=127.0.0.1\r\nFcsPort=" + std::to_string(console.Port()) + "\r\nIsDesignMode=0\r\n");
    markAircraft(2);
    bool started = false;
    const std::string text = printedBy([&] {
        started = startHost();
        frames(10);
        // A datagram that arrives while there are no keys must neither move a rotor nor bring out
        // a second message.
        console.SendTo(56000, frameOf({0xC0, 71}));
        frames(5);
    });
    ASSERT_TRUE(started) << host.LastError();
    // Counting the file's name counts the messages: starting, 15 frames and one datagram together
    // may print it just once.
    size_t lines = 0;
    for (size_t at = text.find("VaskelLink.key"); at != std::string::npos;
         at = text.find("VaskelLink.key", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
    EXPECT_NE(text.find("no command is applied and no sensor frame is sent"), std::string::npos) << text;
    EXPECT_TRUE(console.Drain(0).empty());
    EXPECT_EQ(host.GetArray(names::kRotorSpeed)[0], 0.0f);
    EXPECT_TRUE(host.Started());
}

// A missing or bad key file is shown in the status window too, not only on
// standard output, and never with key material.
TEST_F(PluginInSimhost, KeyProblemIsShownInTheStatusWindow)
{
    const struct
    {
        const char* contents;  // nullptr: no key file
        const char* reason;
    } cases[] = {
        {nullptr, "cannot be read"},
        {"command=00112233445566778899aabbccddeeff\n", "lacks the sensor key"},
    };
    // The first pass sets up the host through startHost; the next one only starts the same host
    // again, with the folders and plug-in it already has.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string keyPath = folder + "/" + LinkKeyFile::kFileName;
        // Removed on each pass, so that the nullptr case has no file left over to read.
        std::remove(keyPath.c_str());
        if (c.contents)
            std::ofstream(keyPath) << c.contents;
        markAircraft(2);
        bool started = false;
        printedBy([&] {
            started = first ? startHost() : host.Start();
            frames(3);
        });
        first = false;
        ASSERT_TRUE(started) << host.LastError();
        const std::vector<simhost::TextLine> lines = host.WindowTexts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("[Aft:MR][no link key: link key file"), std::string::npos)
            << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
        // These are the first digits of the key in the second case; the message may name the
        // missing key but not quote the one present.
        EXPECT_EQ(lines[0].text.find("00112233"), std::string::npos) << lines[0].text;
        EXPECT_FLOAT_EQ(lines[0].rgb[0], StatusDisplay::kFailureColour.r);
        EXPECT_FLOAT_EQ(lines[0].rgb[1], StatusDisplay::kFailureColour.g);
        // The host must stop before the next pass, so that the plug-in starts again and meets the
        // changed key file.
        host.Stop();
    }
}

TEST_F(PluginInSimhost, CommandPortTakenIsReportedWithPortAndReason)
{
    checkBindFailure(56000);
}

TEST_F(PluginInSimhost, ControlPortTakenIsReportedWithPortAndReason)
{
    checkBindFailure(65200);
}

TEST_F(PluginInSimhost, DesignModeUsesTheConfiguredType)
{
    UdpPeer console(0);
    writeKeys();
    writeConfig("FcsIP=127.0.0.1\nFcsPort=" + std::to_string(console.Port()) + "\nIsDesignMode=73\nType=2\n");
    ASSERT_TRUE(startHost()) << host.LastError();  // no marker: only design mode applies blocks
    frames(5);
    // The block is for type 3 although the configuration says type 2, and it still turns the
    // rotor: design mode does not drop blocks of another type, as happens with the marked aircraft
    // in the first test.
    CommandBlock b(3);
    b.motor(1, 1500);
    console.SendTo(56000, command(b));
    frames(4);
    // 0.4 * 4000 is 1600 rpm, about 167.6 rad/s.
    EXPECT_NEAR(host.GetArray(names::kRotorSpeed)[0], 0.4f * 4000 * kRpmToRadPerSec, 1e-2);
    EXPECT_NE(host.WindowText().find("[MR][Aft:MR]"), std::string::npos) << host.WindowText();
    EXPECT_FALSE(console.Drain(0).empty());
}

// The simulator's attitude (theta, phi, psi and the quaternion built from
// them) and the sensor block's rotation agree: a known velocity comes out in
// body axes as the angles say.
TEST_F(PluginInSimhost, SensorBlockRotatesVelocityByTheSimulatorsAttitude)
{
    // In the second row the nose is 30 degrees up and the aircraft moves north at 10 m/s, so
    // forward is 10 cos 30 = 8.660 and down is 10 sin 30 = 5. In the first row it faces east, so
    // moving north is moving to its left, and right is -10.
    const struct
    {
        double pitch, roll, heading;
        double north, east;           // m/s
        double forward, right, down;  // m/s, expected in body axes
    } cases[] = {
        {0, 0, 90, 10, 0, 0, -10, 0},
        {30, 0, 0, 10, 0, 8.660, 0, 5},
        {0, 30, 0, 0, 10, 0, 8.660, -5},
        {0, 0, 180, 0, 10, 0, -10, 0},
    };
    UdpPeer console(0);
    writeKeys();
    writeConfig("FcsIP=127.0.0.1\nFcsPort=" + std::to_string(console.Port()) + "\nIsDesignMode=73\nType=2\n");
    host.SetAircraftKind(simhost::AircraftKind::CommandStore);
    ASSERT_TRUE(startHost()) << host.LastError();
    Aes128 sensorKey(keys.sensor);
    for (const auto& c : cases) {
        host.PlaceAircraft(0, 20, 0, c.pitch, c.roll, c.heading);
        // The simulator's local z axis points south, hence the sign.
        host.Set(names::kVelZ, -c.north);
        host.Set(names::kVelX, c.east);
        frames(2);
        // Frames sent for the previous row, or before the new attitude took effect, are dropped
        // here.
        console.Drain(0);
        frames(2);
        const auto got = console.Drain(0);
        ASSERT_FALSE(got.empty());
        const uint8_t *enc, *rotor, *constant;
        ASSERT_EQ(SensorCodec::parseFrame(got.back().data(), got.back().size(), &enc, &rotor, &constant),
                  SensorCodec::ParseResult::Ok);
        uint8_t plain[wire::kSensorBlockSize];
        ASSERT_TRUE(SensorCodec::decodeBlock(sensorKey, enc, plain));
        // Angles travel as tenths of a degree, so a pitch of 30 is sent as 300, give or take one
        // for rounding.
        EXPECT_NEAR(le::readI16(plain + wire::sen::kPitch), c.pitch * 10, 1) << c.pitch;
        EXPECT_NEAR(le::readI16(plain + wire::sen::kRoll), c.roll * 10, 1) << c.roll;
        EXPECT_NEAR(le::readI16(plain + wire::sen::kHeading), c.heading * 10, 1) << c.heading;
        const double body[3] = {c.forward, c.right, c.down};
        // The three velocities are 32-bit words in mm/s, 4 bytes apart: 8.660 m/s is expected as
        // 8660, within 20.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(le::readI32(plain + wire::sen::kVelocityBody + 4 * i), body[i] * 1000, 20)
                << "axis " << i << " at " << c.pitch << "/" << c.roll << "/" << c.heading;
    }
}

TEST(PluginVersionCheck, UnsupportedSimulatorVersionEndsTheHost)
{
    TempFolder dir("vkflight-ver");
    ASSERT_TRUE(dir.created());
    // The exit status keeps only the low 8 bits of the host's code, so -10003 is seen as 237.
    // Versions 860 and 11000 are accepted and end with 0.
    struct Case
    {
        int version;
        int exitCode;
    } cases[] = {{1000, -10003 & 0xFF}, {860, 0}, {11000, 0}};
    for (const Case& c : cases) {
        // The host runs as a program of its own, because a refused version ends the whole process
        // and would take the test with it.
        const std::string cmd = std::string(SIMHOST_PROGRAM) + " --folder " + dir.path() + " --plugin " +
                                VK_FLIGHT_PLUGIN + " --no-render --frames 3 --version " +
                                std::to_string(c.version) + " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.version;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.version;
    }
}
