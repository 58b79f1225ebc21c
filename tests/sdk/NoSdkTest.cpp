// The built plug-ins in a process without the simulator's SDK: they refuse to
// start with one clear line and leave the process running. Also what the
// plug-in files themselves show: no SDK name in plain text, no SDK or
// stand-in symbol left for the loader, no off-screen GL library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PluginFile.h"

namespace {

const std::vector<std::string>& Plugins()
{
    static const std::vector<std::string> all = {VK_PLUGINS};
    return all;
}

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Runs XPluginStart with standard output caught in a file.
int StartCaught(PluginFile& plugin, std::string* printed)
{
    std::fflush(stdout);
    char name[] = "/tmp/vk-sdk-out-XXXXXX";
    const int file = mkstemp(name);
    const int saved = dup(1);
    dup2(file, 1);
    const int result = plugin.Start();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(file);
    std::ifstream in(name);
    printed->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(name);
    return result;
}

TEST(NoSdkTest, EveryPluginRefusesToStartWithOneLine)
{
    for (const std::string& path : Plugins()) {
        PluginFile plugin(path);
        ASSERT_TRUE(plugin.Complete()) << path << ": " << plugin.error;
        std::string printed;
        EXPECT_EQ(StartCaught(plugin, &printed), 0) << path;
        EXPECT_NE(printed.find("SDK functions were not found in this process; not starting\n"),
                  std::string::npos)
            << path << ": " << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << path << ": " << printed;
        plugin.disable();
        plugin.stop();  // harmless after a refused start
    }
    SUCCEED() << "the process is still running";
}

TEST(NoSdkTest, PluginFilesHoldNoSdkNameAndLeaveNoSdkSymbolUndefined)
{
    const bool tools = Shell("nm --version").find("GNU nm") != std::string::npos &&
                       Shell("readelf --version").find("GNU readelf") != std::string::npos;
    for (const std::string& path : Plugins()) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << path;
        for (const char* name :
             {"XPLMFindDataRef", "XPLMGetDatavf", "XPLMRegisterFlightLoopCallback", "XPLMControlCamera",
              "XPLMDrawString", "XPLM_64", "sim/flightmodel/position/q"})
            EXPECT_EQ(bytes.find(name), std::string::npos) << path << " holds " << name;
        if (!tools)
            continue;
        const std::string undefined = Shell("nm -D --undefined-only '" + path + "'");
        for (const char* name : {"XPLM", "tolvosim", "simhost", "OSMesa"})
            EXPECT_EQ(undefined.find(name), std::string::npos) << path << ":\n" << undefined;
        const std::string needed = Shell("readelf -dW '" + path + "'");
        for (const char* name : {"tolvosim", "OSMesa"})
            EXPECT_EQ(needed.find(name), std::string::npos) << path << ":\n" << needed;
    }
}

}  // namespace
