// The fixed-wing's channel 5 goes to a data reference no simulator publishes
// (tolvo/control/ch5). In a simulator without it, VK_Flight applies every
// other control exactly as where a plug-in publishes it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <simhost/DataRefNames.h>
#include <simhost/SimHost.h>

#include "CommandFrames.h"
#include "LinkKeyFile.h"
#include "UdpPeer.h"

namespace names = simhost::DataRefNames;

namespace {

// What one flight leaves behind, copied out as plain values because the host is gone when the two
// flights are compared.
struct Applied
{
    std::vector<std::string> missed;
    double elevator = 0, aileron = 0, rudder = 0, flaps = 0, throttle = 0;
    // Stays empty when the reference is not published.
    std::vector<float> channel5;
};

// Flies one complete session with its own folder, keys and port, so two calls share nothing and
// differ only in whether channel 5 is published.
Applied Fly(bool publishChannel5)
{
    Applied out;
    char pattern[] = "/tmp/vk_fw_ch5_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string aircraft = folder + "/Aircraft";
    std::filesystem::create_directory(aircraft);
    std::ofstream(aircraft + "/VaskelType.txt") << "1\n";
    std::string error;
    vkflight::LinkKeys keys;
    // The keys are written to the folder the host is given and then loaded from the same file, so
    // the frames sent below are encrypted with the key the plug-in finds there.
    EXPECT_TRUE(vkflight::LinkKeyFile::writeRandom(folder + "/" + vkflight::LinkKeyFile::kFileName, error));
    EXPECT_TRUE(vkflight::LinkKeyFile::load(folder + "/" + vkflight::LinkKeyFile::kFileName, keys, error));
    // Made before the settings file, which has to name its port.
    UdpPeer console(0);
    std::ofstream(folder + "/VaskelSimu.cfg")
        << "FcsIP=127.0.0.1\r\nFcsPort=" << console.Port() << "\r\nIsDesignMode=0\r\n";
    {
        // The inner block destroys the host before the folder it uses is removed.
        simhost::SimHost host;
        // Published before Start, since the missed names are collected right after it.
        if (publishChannel5)
            host.PublishDataRef(names::kChannel5, xplmType_FloatArray, 8, true);
        host.SetSimulatorFolder(folder);
        host.SetAircraftFolder(aircraft);
        host.SetAircraftKind(simhost::AircraftKind::CommandStore);
        host.SetRendering(false);
        host.SetFrameTime(0.01);
        EXPECT_TRUE(host.AddPlugin(VK_FLIGHT_PATH));
        EXPECT_TRUE(host.Start()) << host.LastError();
        out.missed = host.MissedDataRefs();
        vkflight::Aes128 aes(keys.command);
        namespace cmd = vkflight::wire::cmd;
        // The values differ in size and sign, so controls that got mixed up would not look alike.
        const CommandBlock block = CommandBlock(1)
                                       .i16(cmd::kChannel1, 2500)
                                       .i16(cmd::kChannel2, -3750)
                                       .i16(cmd::kChannel3, 1250)
                                       .i16(cmd::kChannel4, 6250)
                                       .i16(cmd::kChannel5, 50)
                                       .i16(cmd::kChannel6, -5000);
        // Ten commands with two frames each make 20 frames, 0.2 s of simulated time. UDP arrives
        // in real time, not frame time, so the pause gives each datagram a chance to be read, and
        // repeating the command makes up for a late one.
        for (int i = 0; i < 10; ++i) {
            console.SendTo(56000, commandFrame(aes, block));
            for (int f = 0; f < 2; ++f) {
                host.Step(1);
                usleep(1000);
            }
        }
        out.elevator = host.Get(names::kElevator);
        out.aileron = host.Get(names::kAileron);
        out.rudder = host.Get(names::kRudder);
        out.flaps = host.Get(names::kFlap6);
        out.throttle = host.GetArray(names::kThrottle)[0];
        out.channel5 = host.GetArray(names::kChannel5);
        host.Stop();
    }
    std::filesystem::remove_all(folder);
    return out;
}

}  // namespace

TEST(FixedWingChannel5Test, EveryOtherControlAppliedWithoutIt)
{
    const Applied with = Fly(true);
    const Applied without = Fly(false);
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(with.missed.empty()) << with.missed.front();
    // Compares the whole list: channel 5 must be missed, once, and nothing else.
    EXPECT_EQ(std::vector<std::string>{names::kChannel5}, without.missed);
    // The controls arrived (not all zero) and are the same either way.
    EXPECT_NE(0.0, with.elevator);
    // Two controls stuck at zero in both flights would pass the comparisons below, so these are
    // ruled out first.
    EXPECT_NE(0.0, with.throttle);
    EXPECT_DOUBLE_EQ(with.elevator, without.elevator);
    EXPECT_DOUBLE_EQ(with.aileron, without.aileron);
    EXPECT_DOUBLE_EQ(with.rudder, without.rudder);
    EXPECT_DOUBLE_EQ(with.flaps, without.flaps);
    EXPECT_DOUBLE_EQ(with.throttle, without.throttle);
    // Must hold before entry 0 is read.
    ASSERT_EQ(8u, with.channel5.size());
    EXPECT_FLOAT_EQ(1.0f, with.channel5[0]);  // 50 fiftieths
    EXPECT_TRUE(without.channel5.empty());
}
