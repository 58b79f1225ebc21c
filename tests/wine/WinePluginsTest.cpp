// VK_Flight, VK_Target and VK_Gimbal built for Windows, loaded by the Windows simhost
// under Wine, spoken to by Linux peers over loopback UDP: the Windows sockets,
// threads, cipher and SDK binding working together.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommandFrames.h"
#include "wire/GimbalRecords.h"
#include "LinkKeyFile.h"
#include "SensorCodec.h"
#include "wire/TargetDatagrams.h"
#include "UdpPeer.h"

// POSIX leaves this declaration to the program. It hands the test's own environment on to Wine.
extern char** environ;

using namespace vkflight;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint16_t kFlightCommandPort = 56000;
constexpr uint16_t kFlightControlPort = 65200;
// Long enough for every check below, short enough to end on its own: the
// host's own stop (XPluginStop, the endpoints' Stop) is part of what is tested.
constexpr const char* kHostSeconds = "30";
// Used both to place path points and to measure positions, so the two conversions cancel out.
constexpr double kMetresPerDegree = 111194.9965430368;

// The Windows build's plug-in file whose name starts with stem (the build lists them).
fs::path StagedPlugin(const std::string& stem)
{
    // One path a line. A listed file that does not exist is passed over, and the first match wins.
    std::ifstream list(fs::path(WINDOWS_BUILD) / "windows-plugins.txt");
    for (std::string line; std::getline(list, line);)
        if (fs::path(line).filename().string().rfind(stem, 0) == 0 && fs::is_regular_file(line))
            return line;
    // An empty path means not found; SetUp turns it into a failure that names the plug-in.
    return fs::path();
}

// The host under Wine, its standard output and error in a file.
class WineHost
{
public:
    // Ends a host that is still running when the suite is torn down, and reaps it so that no
    // zombie stays. The test on pid_ matters: kill with -1 would signal every process this user
    // may signal.
    ~WineHost()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Start(const std::vector<std::string>& args, const fs::path& output)
    {
        output_ = output;
        // The pointers borrow the strings in args, which outlive the spawn call. The list must end
        // in a null pointer.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output is opened first and then duplicated onto standard error. Sharing one
        // open file gives both one write position, so neither overwrites the other's lines.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // argv[0] is used as a path as it stands, with no search of PATH.
        const int result = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // After a failed spawn the value of pid_ is unspecified, so it is reset before the
        // destructor or Running can use it.
        if (result != 0)
            pid_ = -1;
        return result == 0;
    }
    bool Running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        // With WNOHANG the call gives 0 while the child runs, and its pid once, when it has ended.
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        // The child is reaped now and the system may give its number to another process, so the
        // destructor must not signal it.
        pid_ = -1;
        // A death by signal is reported the shell's way, as 128 plus the signal: SIGKILL, 9, gives
        // 137. It can therefore not be mistaken for a clean exit of 0.
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // The exit code once the host has ended by itself, -1 while it runs.
    int Wait(std::chrono::seconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Running() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Asks once more, so a host that ended during the last sleep still counts. The code stays
        // in exit_, so a later call returns it again.
        return Running() ? -1 : exit_;
    }
    // Reads the file afresh on each call, so a failure message can show what a running host has
    // written so far.
    std::string Output() const
    {
        std::ifstream in(output_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    int exit_ = -1;
    fs::path output_;
};

// The limit is checked between tries and does not interrupt pred, so a slow pred can overrun it.
// One last try follows the deadline, which means pred runs at least once even with a limit of
// zero.
template <typename Pred> bool WaitFor(Pred pred, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

struct SensorFrame
{
    uint8_t plain[wire::kSensorBlockSize] = {};
    // Read from the frame beside the enciphered block, not out of plain.
    uint16_t rotor0 = 0;
};

// Everything shared is static because GoogleTest makes a new fixture object for each test, while
// the host, its ports and its keys must last through the suite.
class WinePlugins : public ::testing::Test
{
protected:
    // The order matters: the peers come first because their port numbers go into the configuration
    // files, and those files, the data and the keys must be in the folder before the host starts.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/tolvo-wine-XXXXXX";
        folder_ = new fs::path(mkdtemp(pattern));
        console_ = new UdpPeer;
        gcs_ = new UdpPeer;
        seeker_ = new UdpPeer;
        tracker_ = new UdpPeer;
        gimbalPort_ = UdpPeer::FreePort();
        other_ = new UdpPeer;
        sender_ = new UdpPeer;
        targetPort_ = UdpPeer::FreePort();
        host_ = new WineHost;

        const fs::path& dir = *folder_;
        fs::create_directories(dir / "Aircraft");
        std::ofstream(dir / "Aircraft" / "VaskelType.txt") << "2\n";  // the multirotor
        std::ofstream(dir / "VaskelSimu.cfg", std::ios::binary)
            << "FcsIP=127.0.0.1\r\nFcsPort=" << console_->Port() << "\r\nIsDesignMode=0\r\n";
        std::ofstream(dir / "TargetSimu.cfg", std::ios::binary)
            << "GcsIP=127.0.0.1\r\nGcsPort=" << gcs_->Port() << "\r\nThisPort=" << targetPort_
            << "\r\nOtherIP=127.0.0.1\r\nOtherPort=" << other_->Port() << "\r\nDispMode=1\r\nDispSize=10\r\n";
        std::ofstream(dir / "GimbalSimu.cfg", std::ios::binary)
            << "ThisPort=" << gimbalPort_ << "\r\nTrackerIP=127.0.0.1\r\nTrackerPort=" << tracker_->Port()
            << "\r\nSeekerIP=127.0.0.1\r\nSeekerPort=" << seeker_->Port()
            << "\r\nIsTarget=0\r\nIsIntegra=0\r\n";
        fs::copy(TARGET_DATA_DIR, dir / "Data", fs::copy_options::recursive);
        std::string error;
        const std::string keyFile = (dir / LinkKeyFile::kFileName).string();
        // Loading the file back gives the test the keys it needs to encipher commands and decipher
        // sensor frames.
        keysWritten_ = LinkKeyFile::writeRandom(keyFile, error) && LinkKeyFile::load(keyFile, keys_, error);

        flight_ = StagedPlugin("VK_Flight");
        target_ = StagedPlugin("VK_Target");
        gimbal_ = StagedPlugin("VK_Gimbal");
        // Leaves started_ false without launching anything; SetUp then fails each test with the
        // reason.
        if (flight_.empty() || target_.empty() || gimbal_.empty() || !keysWritten_)
            return;
        // Wine is the program that is spawned, and simhost.exe is its first argument. The run ends
        // after kHostSeconds, so the tests that need a live host must fit in that time.
        started_ = host_->Start({WINE_PROGRAM,   (fs::path(WINDOWS_BUILD) / "bin" / "simhost.exe").string(),
                                 "--folder",     dir.string(),
                                 "--plugin",     flight_.string(),
                                 "--plugin",     target_.string(),
                                 "--plugin",     gimbal_.string(),
                                 "--aircraft",   (dir / "Aircraft").string(),
                                 "--no-render",  "--realtime",
                                 "--frame-time", "0.01",
                                 "--seconds",    kHostSeconds,
                                 "--hotkey",     "119@100"},
                                dir / "host-output.txt");
    }

    // The host goes first: its destructor kills it if need be, so it no longer writes to the
    // folder when that is removed. The path object itself goes last, as remove_all still reads it.
    static void TearDownTestSuite()
    {
        delete host_;
        delete console_;
        delete gcs_;
        delete seeker_;
        delete tracker_;
        delete other_;
        delete sender_;
        fs::remove_all(*folder_);
        delete folder_;
    }

    // A fatal failure here skips the test body. started_ says that the spawn worked, not that the
    // host is still running.
    void SetUp() override
    {
        ASSERT_FALSE(flight_.empty()) << "no Windows VK_Flight listed in the build " << WINDOWS_BUILD;
        ASSERT_FALSE(target_.empty()) << "no Windows VK_Target listed in the build " << WINDOWS_BUILD;
        ASSERT_FALSE(gimbal_.empty()) << "no Windows VK_Gimbal listed in the build " << WINDOWS_BUILD;
        ASSERT_TRUE(keysWritten_);
        ASSERT_TRUE(started_);
    }

    // The next sensor frame that parses and deciphers, within limit.
    static bool NextSensorFrame(SensorFrame& out, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        Aes128 sensorKey(keys_.sensor);
        std::vector<uint8_t> d;
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            // Short waits, so that the limit is checked even when nothing arrives.
            if (!console_->Receive(d, 100))
                continue;
            const uint8_t *enc = nullptr, *rotor = nullptr, *constant = nullptr;
            // A frame that does not parse or decipher is skipped without failing the test, as the
            // next one may be good.
            if (SensorCodec::parseFrame(d.data(), d.size(), &enc, &rotor, &constant) !=
                SensorCodec::ParseResult::Ok)
                continue;
            if (!SensorCodec::decodeBlock(sensorKey, enc, out.plain))
                continue;
            out.rotor0 = le::readU16(rotor);
            return true;
        }
        return false;
    }

    // Sends the hover command until the sensor frames' first rotor word is within
    // tolerance of rpm (the handler follows the command with filtered rotors).
    static bool FollowsHover(uint16_t pulse, int rpm)
    {
        CommandBlock hover(2);
        for (int m = 1; m <= 4; ++m)
            hover.motor(m, pulse);
        // Enciphered once and sent again unchanged on each try.
        const std::vector<uint8_t> frame = commandFrame(Aes128(keys_.command), hover);
        SensorFrame s;
        return WaitFor(
            [&] {
                // Repeated because UDP may drop a datagram and the rotors approach their speed
                // gradually. For 4400 the words 4301 to 4499 pass. The two hover speeds used
                // below, 4400 and 4800, lie further apart than the tolerance, so the second cannot
                // pass on the rotors' old speed.
                sender_->SendTo(kFlightCommandPort, frame);
                return NextSensorFrame(s, std::chrono::seconds(1)) && std::abs(int(s.rotor0) - rpm) < 100;
            },
            std::chrono::seconds(20));
    }

    // Position messages the ground station got over about seconds.
    static std::vector<TargetWire::PositionMessage> Positions(double seconds)
    {
        std::vector<TargetWire::PositionMessage> out;
        std::vector<uint8_t> d;
        const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        // Datagrams with another size or other marker bytes are dropped, so an empty result means
        // no position message came in this time, not that the socket was silent.
        while (Clock::now() < end)
            if (gcs_->Receive(d, 50) && d.size() == TargetWire::kPositionSize &&
                d[0] == TargetWire::kPositionMarker0 && d[1] == TargetWire::kPositionMarker1)
                out.push_back(TargetWire::DecodePosition(d.data()));
        return out;
    }

    static TargetWire::PathPoint PointFrom(const TargetWire::PositionMessage& origin, double north,
                                           float speed)
    {
        TargetWire::PathPoint p;
        // Messages carry whole units of 1e-7 degrees, path points carry degrees. For 40 m north,
        // 40 / 111194.9965 adds about 0.00035973 degrees, or 3597 message units.
        p.latitude = origin.latitude * 1e-7 + north / kMetresPerDegree;
        p.longitude = origin.longitude * 1e-7;
        p.speed = speed;
        p.heading = 0;
        return p;
    }

    static double NorthOf(const TargetWire::PositionMessage& m, const TargetWire::PositionMessage& origin)
    {
        // The reverse of PointFrom: 3597 units give about 40.0 m. South of the origin is negative.
        return (m.latitude - origin.latitude) * 1e-7 * kMetresPerDegree;
    }

    static fs::path* folder_;
    static UdpPeer *console_, *gcs_, *other_, *sender_, *seeker_, *tracker_;
    static uint16_t targetPort_, gimbalPort_;
    static WineHost* host_;
    static LinkKeys keys_;
    static bool keysWritten_, started_;
    static fs::path flight_, target_, gimbal_;
};

fs::path* WinePlugins::folder_ = nullptr;
UdpPeer *WinePlugins::console_ = nullptr, *WinePlugins::gcs_ = nullptr, *WinePlugins::other_ = nullptr,
        *WinePlugins::sender_ = nullptr, *WinePlugins::seeker_ = nullptr, *WinePlugins::tracker_ = nullptr;
uint16_t WinePlugins::targetPort_ = 0, WinePlugins::gimbalPort_ = 0;
WineHost* WinePlugins::host_ = nullptr;
LinkKeys WinePlugins::keys_;
bool WinePlugins::keysWritten_ = false, WinePlugins::started_ = false;
fs::path WinePlugins::flight_, WinePlugins::target_, WinePlugins::gimbal_;

// The tests share one host and run in this order.

TEST_F(WinePlugins, SensorFramesArriveDecodeAndFollowACommand)
{
    SensorFrame s;
    ASSERT_TRUE(NextSensorFrame(s)) << host_->Output();
    // Two bytes with known values show that the block was deciphered to its real content and not
    // just accepted.
    EXPECT_EQ(s.plain[wire::sen::kGpsFix], 5);
    EXPECT_EQ(s.plain[wire::sen::kFixed116], 40);
    EXPECT_TRUE(FollowsHover(1600, 4400)) << host_->Output();
}

TEST_F(WinePlugins, ATargetPathListMovesTheTarget)
{
    const auto before = Positions(1.0);
    ASSERT_FALSE(before.empty()) << host_->Output();
    // The last message is the newest, so the path starts from where the target is now.
    const TargetWire::PositionMessage origin = before.back();
    // Out 40 m north and back at 20 m/s: 2 s a leg.
    ASSERT_TRUE(sender_->SendTo(
        targetPort_, TargetWire::EncodePathList({PointFrom(origin, 40, 20), PointFrom(origin, 0, 20)})));
    // Longer than the 4 s that both legs take, so the turn falls inside the trail.
    const auto trail = Positions(5.0);
    ASSERT_GT(trail.size(), 10u);
    // Starting from 0, a target that stays put or goes south fails the lower bound below.
    double farthest = 0;
    for (const auto& m : trail) {
        farthest = std::max(farthest, NorthOf(m, origin));
        EXPECT_NEAR(m.longitude, origin.longitude, 10);  // along the meridian
    }
    // The lower bound leaves room for messages that miss the turning point, the upper one for 1 m
    // of overshoot past the 40 m point.
    EXPECT_GT(farthest, 30.0);
    EXPECT_LT(farthest, 41.0);
}

TEST_F(WinePlugins, TheGimbalReportsOnceItHasTheCamera)
{
    // F8 went down at frame 100 (--hotkey): from then on one status datagram a frame.
    std::vector<uint8_t> d;
    // A status datagram is recognised here by its size alone.
    const bool got =
        WaitFor([&] { return seeker_->Receive(d, 100) && d.size() == GimbalRecords::kStatusSize; },
                std::chrono::seconds(20));
    EXPECT_TRUE(got) << host_->Output();
}

TEST_F(WinePlugins, BadDatagramsAreSurvived)
{
    // A fixed seed, so each run sends the same bytes and a failure can be repeated.
    std::mt19937 random(17);
    auto noise = [&](size_t n) {
        std::vector<uint8_t> d(n);
        for (uint8_t& b : d)
            b = uint8_t(random());
        return d;
    };
    // 300 bytes in which each pair looks like the start of a frame, so a parser that searches for
    // the sync bytes finds a new candidate again and again.
    std::vector<uint8_t> syncs;
    for (int i = 0; i < 150; ++i)
        syncs.insert(syncs.end(), {wire::kSync1, wire::kSync2});
    CommandBlock any(2);
    std::vector<uint8_t> badCrc = commandFrame(Aes128(keys_.command), any);
    // Inverting the bits is sure to change the byte, while the rest stays a valid frame.
    badCrc.back() ^= 0xFF;
    const std::vector<uint8_t> cut(badCrc.begin(), badCrc.begin() + 9);
    // Holds one point, but its count is then overwritten with the maximum, so the count promises
    // far more data than the datagram carries.
    std::vector<uint8_t> shortPath = TargetWire::EncodePathList({TargetWire::PathPoint{}});
    le::writeU32(shortPath.data() + TargetWire::kPathCountOffset, TargetWire::kMaxPathPoints);

    const struct
    {
        uint16_t port;
        std::vector<uint8_t> datagram;
    } cases[] = {
        {kFlightCommandPort, {}},
        {kFlightCommandPort, noise(1000)},  // longer than the receive buffer
        {kFlightCommandPort, noise(256)},
        {kFlightCommandPort, syncs},
        {kFlightCommandPort, badCrc},
        {kFlightCommandPort, cut},
        {kFlightControlPort, {}},
        {kFlightControlPort, noise(3000)},
        {kFlightControlPort, {0x14}},
        {targetPort_, {}},
        {targetPort_, noise(8000)},  // longer than the longest path list
        {targetPort_, shortPath},
        {targetPort_, {0x63, 1, 2, 3}},
        {gimbalPort_, {}},
        {gimbalPort_, noise(2000)},
        {gimbalPort_, {0x81, 0, 0}},  // a command record's type word, cut
    };
    // Going round three times also sends the first datagrams after the last ones, in case
    // something is left over from those.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases)
            ASSERT_TRUE(sender_->SendTo(c.port, c.datagram));

    // Both plug-ins still work: a new command is followed, the target still reports.
    EXPECT_TRUE(FollowsHover(1700, 4800)) << host_->Output();
    EXPECT_FALSE(Positions(1.0).empty()) << host_->Output();
    // Throws away the status datagrams queued so far, so the one received next shows that the
    // gimbal is still sending after the bad datagrams.
    seeker_->Drain(0);
    std::vector<uint8_t> status;
    EXPECT_TRUE(seeker_->Receive(status, 2000)) << host_->Output();
}

TEST_F(WinePlugins, TheHostEndsCleanly)
{
    // Far longer than the host's own 30 s, to leave time for Wine to start and stop. A host that
    // hangs gives -1 and one killed by a signal gives 128 or more, so both fail.
    EXPECT_EQ(host_->Wait(std::chrono::seconds(120)), 0) << host_->Output();
    // Read after the host has ended, so the text is complete.
    const std::string output = host_->Output();
    for (const char* name :
         {"\"Vaskel SimuShell\" started", "\"Vaskel Target Simu\" started", "\"Vaskel Gimbal Simu\" started"})
        EXPECT_NE(output.find(name), std::string::npos) << output;
    EXPECT_EQ(output.find("Error:bind UDP"), std::string::npos) << output;
}

}  // namespace
