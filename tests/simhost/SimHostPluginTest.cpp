/*
 * Loads the plug-in at ROLE_PROBE_PATH into a SimHost and checks each side against the other. The
 * plug-in's findings come back through data references named "probe/...", which the host keeps
 * only when the test makes it lenient about unknown names. Each test follows the same order:
 * folders and settings first, then the plug-in, Start, and Step to run frames. The other tests
 * cover which files are picked up as plug-ins, how bad files are reported, and several hosts in
 * one process.
 */
#include "SdkRoles.h"
#include "simhost/DataRefNames.h"
#include "simhost/SimHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace N = simhost::DataRefNames;

std::string TempFolder()
{
    // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
    // pointer to a literal. The returned string is a copy, made before the array goes away.
    char name[] = "/tmp/simhosttestXXXXXX";
    return mkdtemp(name) ? name : "/tmp";
}

class SimHostPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder();
        m_aircraft = m_folder + "/Aircraft/Probe";
        // mkdir makes one level at a time, so the parent comes first.
        mkdir((m_folder + "/Aircraft").c_str(), 0755);
        mkdir(m_aircraft.c_str(), 0755);
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    std::string m_folder, m_aircraft;
};

TEST_F(SimHostPluginTest, ProbeReachesEveryRoleThroughTheBinder)
{
    simhost::SimHost host;
    host.SetSimulatorFolder(m_folder);
    host.SetAircraftFolder(m_aircraft);
    host.SetVersions(10500, 302, 1);
    host.SetLenientDataRefs(true);  // the probe keeps what it saw in names of its own
    // The height 12.5 and the 3.0 are checked again after five frames: local_y must have dropped
    // below the first, and theta must still be close to the second.
    host.PlaceAircraft(0, 12.5, 0, 3.0, 0, 90.0);
    ASSERT_TRUE(host.AddPlugin(ROLE_PROBE_PATH));
    ASSERT_TRUE(host.Start()) << host.LastError();
    ASSERT_EQ(host.Plugins().size(), 1u);
    EXPECT_EQ(host.Plugins()[0].name, "Tolvo Role Probe");

    EXPECT_EQ(host.Get("probe/bound_roles"), kSdkRoleCount);
    EXPECT_EQ(host.Get("probe/unbound_zero"), 1);
    EXPECT_EQ(host.Get("probe/int_back"), 7);
    // Read straight from the host, not from the probe's own record, so the 7 must have arrived in
    // the host's store.
    EXPECT_EQ(host.Get(N::kArtStab), 7);
    EXPECT_FLOAT_EQ(host.Get("probe/float_back"), 0.25f);
    EXPECT_EQ(host.Get("probe/float_of_int"), 0);
    EXPECT_EQ(host.Get("probe/int_after_float_write"), 7);
    // The types are a bit mask compared as a whole, so an extra type fails as much as a missing
    // one.
    EXPECT_EQ(host.Get("probe/types_of_local_y"), xplmType_Double | xplmType_Float);
    EXPECT_EQ(host.Get("probe/latitude_writable"), 0);
    EXPECT_EQ(host.Get("probe/latitude_unchanged"), 1);
    EXPECT_EQ(host.Get("probe/running_after_float_write"), 1);
    EXPECT_EQ(host.Get("probe/running_floats"), 0);
    EXPECT_EQ(host.Get("probe/unknown_found"), 1);  // lenient
    EXPECT_EQ(host.Get("probe/array_size"), 8);
    EXPECT_EQ(host.Get("probe/array_copied"), 4);
    EXPECT_EQ(host.Get("probe/array_entry6"), 20);
    // Index 7 is the last of the 8 entries, so this checks the array's upper end from the host's
    // side.
    EXPECT_EQ(host.GetArray(N::kTiltPitch)[7], 30);
    EXPECT_GT(host.Get("probe/lat"), 29.97);  // 2 km north of the reference point at 30 N
    // 2 km is about 0.018 degrees of latitude, so some 30.018 is expected; the bounds leave 0.03
    // degrees, about 3.3 km, on either side of 30.
    EXPECT_LT(host.Get("probe/lat"), 30.03);
    EXPECT_GT(host.Get("probe/lon"), 120.0);
    EXPECT_NEAR(host.Get("probe/elev"), 50.0, 0.5);
    EXPECT_LT(host.Get("probe/roundtrip_error"), 1e-6);
    EXPECT_EQ(host.Get("probe/sim_version"), 10500);
    EXPECT_EQ(host.Get("probe/sdk_version"), 302);
    EXPECT_EQ(host.Get("probe/host_id"), 1);
    EXPECT_EQ(host.Get("probe/screen_width"), 1024);
    EXPECT_EQ(host.Get("probe/screen_height"), 768);
    EXPECT_EQ(host.Get("probe/screen_ref_width"), 1024);  // already while starting
    EXPECT_EQ(host.Get("probe/engine_count"), 4);
    EXPECT_EQ(host.Get("probe/aircraft_file_length"), 9);  // Probe.acf
    // The folder, one slash and the nine characters of the file name.
    EXPECT_EQ(host.Get("probe/aircraft_path_length"), static_cast<double>(m_aircraft.size() + 1 + 9));
    EXPECT_EQ(host.Get("probe/system_path_ends_slash"), 1);

    // No frame time is set here, so these values also pin the default of 0.02 s: five frames give
    // 0.1 s elapsed.
    host.Step(5);
    EXPECT_EQ(host.Get("probe/loop_calls"), 5);
    EXPECT_EQ(host.Get("probe/loop_counter"), 5);
    EXPECT_NEAR(host.Get("probe/loop_since"), 0.02, 1e-6);
    EXPECT_NEAR(host.Get("probe/loop_since_loops"), 0.02, 1e-6);
    EXPECT_NEAR(host.Get("probe/elapsed"), 0.1, 1e-6);
    EXPECT_NEAR(host.Get("probe/theta"), 3.0, 1e-3);
    EXPECT_EQ(host.Get("probe/q_entries"), 4);
    EXPECT_LT(host.Get("probe/local_y"), 12.5);  // no thrust: it falls
    EXPECT_EQ(host.Get("probe/draw_calls"), 5);
    EXPECT_EQ(host.Get("probe/draw_phase"), 20);
    EXPECT_EQ(host.Get("probe/draw_before"), 0);
    EXPECT_EQ(host.LastGraphicsState().depthTesting, 1);
    EXPECT_EQ(host.WindowText(), "PROBE READY");
    EXPECT_EQ(host.TranslucentBoxesDrawn(), 1);
    ASSERT_EQ(host.Windows().size(), 1u);
    EXPECT_EQ(host.Windows()[0].left, 412);

    EXPECT_FALSE(host.Camera().controlled);
    EXPECT_EQ(host.PressHotKey(119, 8), 1);
    EXPECT_EQ(host.PressHotKey(120, 8), 0);
    ASSERT_EQ(host.ButtonPresses().size(), 1u);
    EXPECT_EQ(host.ButtonPresses()[0], 44);
    // The key press alone is not enough for the checks below; the camera callback runs once in
    // each of these two frames.
    host.Step(2);
    const simhost::CameraView camera = host.Camera();
    EXPECT_TRUE(camera.controlled);
    EXPECT_EQ(host.Get("probe/camera_calls"), 2);
    EXPECT_EQ(camera.x, 1);
    EXPECT_EQ(camera.heading, 5);
    EXPECT_EQ(camera.zoom, 2);
    // The loss is reported inside this call, before another frame runs. The frame after it must
    // leave camera_calls at 2, so losing the view is counted apart from ordinary calls.
    host.ChangeView();
    EXPECT_EQ(host.Get("probe/losing_calls"), 1);
    EXPECT_EQ(host.Get("probe/losing_position_null"), 1);
    host.Step(1);
    EXPECT_FALSE(host.Camera().controlled);
    EXPECT_EQ(host.Get("probe/camera_calls"), 2);

    // The window's left edge is at 412, so x 500 can hit it while 5 cannot. The missed click must
    // not raise the count.
    EXPECT_EQ(host.ClickWindow(500, 730), 1);
    EXPECT_EQ(host.ClickWindow(5, 5), 0);
    EXPECT_EQ(host.Get("probe/clicks"), 1);

    // The host outlives Stop, so the probe's last records can still be read and the callback lists
    // checked for leftovers.
    host.Stop();
    EXPECT_EQ(host.Get("probe/stopped"), 1);
    EXPECT_EQ(host.Get("probe/draw_removed"), 1);
    EXPECT_EQ(host.FlightLoops(), 0);
    EXPECT_EQ(host.DrawCallbacks(), 0);
    EXPECT_TRUE(host.HotKeys().empty());
    EXPECT_TRUE(host.Windows().empty());
}

TEST_F(SimHostPluginTest, PluginBinaryHoldsNoPlainSdkNames)
{
    std::ifstream in(ROLE_PROBE_PATH, std::ios::binary);
    // Binary mode and a counted string keep the zero bytes, so the search covers the whole file.
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Nothing is ever found in an empty string, so an unreadable file would otherwise pass.
    ASSERT_FALSE(bytes.empty());
    for (const char* name :
         {"XPLMGetElapsedTime", "XPLMFindDataRef", "XPLMControlCamera", "XPLMDrawString", "XPLM_64"})
        EXPECT_EQ(bytes.find(name), std::string::npos) << name;
}

TEST_F(SimHostPluginTest, HostsRunOneAfterAnotherFromTheSimulatorFolder)
{
    const std::string plugins = m_folder + "/Resources/plugins";
    mkdir((m_folder + "/Resources").c_str(), 0755);
    mkdir(plugins.c_str(), 0755);
    mkdir((plugins + "/probe").c_str(), 0755);
    mkdir((plugins + "/probe/lin_x64").c_str(), 0755);
    std::system(("cp '" ROLE_PROBE_PATH "' '" + plugins + "/probe/lin_x64/probe.xpl'").c_str());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // host starts.
    std::ofstream(m_folder + "/probe.cfg") << "Value=42\n";

    for (int run = 0; run < 3; ++run) {
        // Each host is destroyed before the next is made. A start count or loop count carried over
        // from the previous run would show as 2 starts or 6 calls in the second.
        simhost::SimHost host;
        host.SetSimulatorFolder(m_folder);
        host.SetLenientDataRefs(true);
        ASSERT_EQ(host.AddPluginsFromFolder(), 1);
        ASSERT_TRUE(host.Start()) << host.LastError();
        host.Step(3);
        EXPECT_EQ(host.Get("probe/starts"), 1) << "run " << run;
        EXPECT_EQ(host.Get("probe/loop_calls"), 3);
        EXPECT_EQ(host.Get("probe/cfg_value"), 42);
        EXPECT_NEAR(host.ElapsedTime(), 0.06, 1e-9);
    }
}

// The simulator's plug-in file layouts are found; other places are not.
TEST_F(SimHostPluginTest, FindsPluginsInTheSimulatorsLayouts)
{
    const std::string plugins = m_folder + "/Resources/plugins";
    // Under lin_x64 the file must bear its folder's name: Modern/lin_x64/Modern.xpl counts,
    // Named/lin_x64/Other.xpl does not.
    const struct
    {
        const char* file;  // under Resources/plugins
        bool loaded;
    } cases[] = {
        {"thin.xpl", true},
        {"Fat/64/lin.xpl", true},
        {"Modern/lin_x64/Modern.xpl", true},
        {"Named/lin_x64/Other.xpl", false},
        {"Loose/loose.xpl", false},
        {"Win/win_x64/Win.xpl", false},
        {"Deep/a/b/c.xpl", false},
    };
    for (const auto& c : cases) {
        // Cleared each round, so the count can only come from the one file copied next.
        std::system(("rm -rf '" + m_folder + "/Resources'").c_str());
        const std::string path = plugins + "/" + c.file;
        std::system(
            ("mkdir -p \"$(dirname '" + path + "')\" && cp '" ROLE_PROBE_PATH "' '" + path + "'").c_str());
        simhost::SimHost host;
        host.SetSimulatorFolder(m_folder);
        EXPECT_EQ(host.AddPluginsFromFolder(), c.loaded ? 1 : 0) << c.file;
    }
}

TEST_F(SimHostPluginTest, BadPluginFilesAreReported)
{
    simhost::SimHost host;
    EXPECT_FALSE(host.AddPlugin(m_folder + "/missing.xpl"));
    EXPECT_NE(host.LastError().find("missing.xpl"), std::string::npos);
    const std::string fake = m_folder + "/fake.xpl";
    std::ofstream(fake) << "not a library";
    // AddPlugin refuses a path with no file, but accepts this one; that it is no library only
    // comes out in Start.
    ASSERT_TRUE(host.AddPlugin(fake));
    EXPECT_FALSE(host.Start());
    EXPECT_NE(host.LastError().find("fake.xpl"), std::string::npos);
    host.Step(1);  // the host still runs without it
    EXPECT_EQ(host.Frames(), 1);
}

TEST_F(SimHostPluginTest, UnknownNamesAreNotFoundByDefault)
{
    // Left strict: the probe must still start and run a frame although its own names are not
    // found.
    simhost::SimHost host;
    ASSERT_TRUE(host.AddPlugin(ROLE_PROBE_PATH));
    ASSERT_TRUE(host.Start());
    host.Step(1);
    EXPECT_FALSE(host.HasDataRef("probe/loop_calls"));
    EXPECT_EQ(host.Get(N::kArtStab), 7);  // published names still work
}

}  // namespace
