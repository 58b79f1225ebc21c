// Each Windows plug-in loaded by a host that has no SDK library (no
// XPLM_64.dll in the process): XPluginStart refuses with its one line, and the
// host goes on and unloads the library.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

typedef int (*StartFn)(char*, char*, char*);

TEST(NoSdkHost, EveryPluginRefusesToStartAndUnloads)
{
    const struct
    {
        const char *file, *name;
    } cases[] = {{VK_FLIGHT_FILE, "VK_Flight"}, {VK_GIMBAL_FILE, "VK_Gimbal"}, {VK_TARGET_FILE, "VK_Target"}};
    ASSERT_EQ(GetModuleHandleA("XPLM_64.dll"), nullptr);
    for (const auto& c : cases) {
        HMODULE plugin = LoadLibraryA(c.file);
        ASSERT_NE(plugin, nullptr) << c.file << " error " << GetLastError();
        auto start =
            reinterpret_cast<StartFn>(reinterpret_cast<void*>(GetProcAddress(plugin, "XPluginStart")));
        ASSERT_NE(start, nullptr) << c.file;
        char name[256] = "", signature[256] = "", description[256] = "";
        testing::internal::CaptureStdout();
        const int started = start(name, signature, description);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(started, 0) << c.file;
        EXPECT_EQ(out, std::string(c.name) +
                           ": the simulator's SDK functions were not found in this process; not starting\n")
            << c.file;
        EXPECT_NE(FreeLibrary(plugin), 0) << c.file;
    }
}

}  // namespace
