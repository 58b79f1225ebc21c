// No name of the simulator's interface is plain text in a built plug-in: not
// one SDK function name, data-reference name (or the stem of one), nor the
// SDK library's name. The names come from our declarations themselves
// (SdkRoles.h, DataRefs.h), so a name added there is checked too. The
// plug-in files are given on the command line (the Windows ones by the Wine
// check) or else are the ones this build made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_plugins;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> Names()
{
    std::set<std::string> names{"XPLM_64"};
    const std::string roles = Read(SDK_ROLES_HEADER);
    const std::regex role(R"(X\(\s*\w+\s*,\s*(XPLM\w+)\s*\))");
    for (auto it = std::sregex_iterator(roles.begin(), roles.end(), role); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    const std::string refs = Read(DATAREFS_HEADER);
    const std::regex literal("\"((sim|tolvo)/[^\"]+)\"");
    for (auto it = std::sregex_iterator(refs.begin(), refs.end(), literal); it != std::sregex_iterator();
         ++it) {
        const std::string name = (*it)[1];
        names.insert(name);
        names.insert(name.substr(0, name.rfind('/') + 1));  // the stem a name may be composed from
    }
    return names;
}

TEST(PlainNamesTest, NoInterfaceNameIsPlainTextInAPlugin)
{
    const std::set<std::string> names = Names();
    // The declarations were read: every role and every reference.
    ASSERT_GT(names.size(), 100u);
    ASSERT_TRUE(names.count("XPLMInstanceSetPosition"));
    ASSERT_TRUE(names.count("sim/operation/override/override_throttles"));
    ASSERT_FALSE(g_plugins.empty());
    for (const std::string& path : g_plugins) {
        const std::string bytes = Read(path);
        ASSERT_GT(bytes.size(), 1000u) << path;
        for (const std::string& name : names)
            EXPECT_EQ(bytes.find(name), std::string::npos) << path << " holds " << name;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        // A file listing plug-in files, one a line, or a plug-in file.
        const std::string arg = argv[i];
        if (arg.size() > 4 && arg.compare(arg.size() - 4, 4, ".txt") == 0) {
            std::istringstream lines(Read(arg));
            std::string line;
            while (std::getline(lines, line))
                if (!line.empty())
                    g_plugins.push_back(line);
        } else {
            g_plugins.push_back(arg);
        }
    }
    if (g_plugins.empty())
        g_plugins = {VK_PLUGINS};
    return RUN_ALL_TESTS();
}
