// The built plug-ins in a minimal host of the tests' own (MinimalHost.cpp):
// they find the published functions it exports, call them with the published
// signatures and run when called back with the published signatures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MinimalHost.h"
#include "PluginFile.h"

namespace {

class MinimalHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vk-sdk-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(folder_.c_str()), 0);  // the plug-ins read their files from here
        MinimalHost::Instance().Reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previous_), 0);
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
    char previous_[4096] = {};
};

TEST_F(MinimalHostTest, FlightPluginRunsOnTheFewFunctionsThere)
{
    MinimalHost& host = MinimalHost::Instance();
    const std::string aircraft = folder_ + "/Aircraft/Quad/";
    std::filesystem::create_directories(aircraft);
    std::ofstream(aircraft + "VaskelType.txt") << "2\n";
    host.aircraftFolder = aircraft;

    PluginFile plugin(VK_FLIGHT_PLUGIN);
    ASSERT_TRUE(plugin.Complete()) << plugin.error;
    ASSERT_EQ(plugin.Start(), 1);
    EXPECT_EQ(plugin.name, "Vaskel SimuShell");
    EXPECT_EQ(plugin.enable(), 1);
    EXPECT_EQ(host.versionQueries, 1);

    // Published names only, apart from the one role without one.
    ASSERT_FALSE(host.lookups.empty());
    for (const std::string& name : host.lookups)
        if (name != "tolvo/control/ch5")
            EXPECT_EQ(name.compare(0, 4, "sim/"), 0) << name;
    for (const char* expected : {"sim/flightmodel/position/q", "sim/flightmodel/engine/POINT_tacrad",
                                 "sim/flightmodel/position/local_vz", "sim/graphics/view/window_width"})
        EXPECT_NE(std::find(host.lookups.begin(), host.lookups.end(), expected), host.lookups.end())
            << expected;

    // Called back with the published signatures: four parameters for the
    // flight loop, char keys, the mouse status.
    ASSERT_EQ(host.loops.size(), 1u);
    EXPECT_EQ(host.loops[0].interval, -1.0f);
    host.elapsed = 1.0f;
    EXPECT_EQ(host.loops[0].fn(0.02f, 0.02f, 1, host.loops[0].refcon), -1.0f);
    ASSERT_EQ(host.windows.size(), 1u);
    const MinimalHost::Window& w = host.windows[0];
    void* handle = reinterpret_cast<void*>(size_t(1));
    w.draw(handle, w.refcon);
    w.key(handle, 'a', 8, char(0x77), w.refcon, 0);
    EXPECT_EQ(w.mouse(handle, 10, 10, 1, w.refcon), 1);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_NE(host.texts[0].text.find("[Aft:MR]"), std::string::npos) << host.texts[0].text;
    EXPECT_TRUE(host.texts[0].wrapNull);
    EXPECT_EQ(host.texts[0].font, 0);

    plugin.disable();
    plugin.stop();
    EXPECT_EQ(host.loopsRemoved, 1);
    EXPECT_FALSE(host.windows[0].alive);
}

TEST_F(MinimalHostTest, TargetPluginDrawsWhereTheVersionDraws)
{
    // Without sim/graphics/view/using_modern_driver (this host has none) X-Plane
    // 11 draws in the objects phase; X-Plane 12 has no such phase, and the
    // target is an instanced object there. Either way a flight loop reports.
    const struct
    {
        int version;
        size_t draws;
    } cases[] = {{11000, 1}, {11550, 1}, {12000, 0}, {12100, 0}};
    for (const auto& c : cases) {
        MinimalHost& host = MinimalHost::Instance();
        host.Reset();
        host.simulatorVersion = c.version;
        PluginFile plugin(VK_TARGET_PLUGIN);
        ASSERT_TRUE(plugin.Complete()) << plugin.error;
        ASSERT_EQ(plugin.Start(), 1) << c.version;
        EXPECT_EQ(plugin.name, "Vaskel Target Simu");
        EXPECT_EQ(host.draws.size(), c.draws) << c.version;
        if (!host.draws.empty()) {
            EXPECT_EQ(host.draws[0].phase, 20) << c.version;
            EXPECT_EQ(host.draws[0].before, 0);
            // Before any frame the callback draws nothing and returns 1.
            EXPECT_EQ(host.draws[0].fn(20, 0, host.draws[0].refcon), 1);
        }
        ASSERT_EQ(host.loops.size(), 1u) << c.version;
        EXPECT_EQ(host.loops[0].interval, -1.0f);
        // Without the aircraft's position the frame does nothing and asks for the next.
        EXPECT_EQ(host.loops[0].fn(0.02f, 0.02f, 1, host.loops[0].refcon), -1.0f);
        plugin.stop();
        EXPECT_EQ(host.drawsRemoved, int(c.draws)) << c.version;
        EXPECT_EQ(host.loopsRemoved, 1) << c.version;
    }
}

}  // namespace
