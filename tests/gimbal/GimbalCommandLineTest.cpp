// The simhost program with VK_Gimbal: F8 and view changes from the command
// line, counted by the status datagrams that reach the gimbal link.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "UdpPeer.h"

namespace {

// Returns standard output and error together. If the program cannot be started the text is empty,
// and the caller's search for the camera line fails.
std::string Simhost(const std::string& arguments)
{
    std::string out;
    FILE* pipe = popen(("'" SIMHOST_PATH "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // Waits for the program to exit, so its datagrams have been sent before the caller counts
    // them.
    pclose(pipe);
    return out;
}

}  // namespace

struct CommandLineCase
{
    std::string actions;
    const char* camera;
    size_t statuses;  // frames under the gimbal's control
};

TEST(GimbalCommandLineTest, HotKeyAndViewChanges)
{
    char pattern[] = "/tmp/vk_gimbal_cli_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    // The system picks both ports and the configuration below passes them on.
    UdpPeer seeker, tracker;
    {
        std::ofstream cfg(dir / "GimbalSimu.cfg", std::ios::binary);
        cfg << "ThisPort=0\r\nTrackerIP=127.0.0.1\r\nTrackerPort=" << tracker.Port()
            << "\r\nSeekerIP=127.0.0.1\r\nSeekerPort=" << seeker.Port() << "\r\n";
    }
    // Key 119 is F8, and the number after @ is the frame. Of 20 frames, pressing at 2 leaves 18
    // under control; a view change at 10 cuts that to 8; pressing again at 12 adds 8 more for 16.
    const CommandLineCase cases[] = {
        {"--hotkey 119@2", "camera: outside view, controlled by a plug-in", 18},
        {"--hotkey 119@2 --change-view 10", "camera: forward view, the simulator's own", 8},
        {"--hotkey 119@2 --change-view 10 --hotkey 119@12", "camera: outside view, controlled by a plug-in",
         16},
        {"--change-view 3", "camera: forward view, the simulator's own", 0},
    };
    for (const auto& c : cases) {
        const std::string out = Simhost("--folder '" + dir.string() +
                                        "' --plugin '" VK_GIMBAL_PATH "' --store --frames 20 " + c.actions);
        EXPECT_NE(std::string::npos, out.find(c.camera)) << c.actions << ":\n" << out;
        // Emptied after every run, so the next case counts from zero.
        EXPECT_EQ(c.statuses, seeker.Drain(20).size()) << c.actions;
    }
    std::filesystem::remove_all(dir);
}
