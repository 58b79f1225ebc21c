// The aircraft type marker found from the simulator's aircraft path, with
// Linux and Windows separators; built for Linux and for Windows (under Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ModelTypeMarker.h"

using namespace vkflight;
namespace fs = std::filesystem;

// folderOf cuts the path at its last separator, whichever of the two kinds that is, and leaves the
// earlier ones as they were, so a mixed path comes back mixed. A bare file name has no separator
// and gives the current folder.
TEST(ModelTypeMarker, FolderOfAnAircraftFileWithEitherSeparator)
{
    const struct
    {
        const char *path, *folder;
    } cases[] = {
        {"/sim/Aircraft/Vaskel/Vaskel.acf", "/sim/Aircraft/Vaskel"},
        {"C:\\X-Plane 11\\Aircraft\\Vaskel\\Vaskel.acf", "C:\\X-Plane 11\\Aircraft\\Vaskel"},
        {"C:\\X-Plane 11/Aircraft\\Vaskel/Vaskel.acf", "C:\\X-Plane 11/Aircraft\\Vaskel"},
        {"Vaskel.acf", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelTypeMarker::folderOf(c.path), c.folder) << c.path;
}

TEST(ModelTypeMarker, ReadsTheMarkerBesideTheAircraftFile)
{
    const fs::path folder =
        fs::temp_directory_path() /
        ("tolvo-marker-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder);
    // The unnamed stream is destroyed at the end of the statement, so the marker is flushed and
    // closed before read opens it.
    std::ofstream(folder / ModelTypeMarker::kFileName) << "4\n";
    const std::string native = folder.string();
    EXPECT_EQ(ModelTypeMarker::read(ModelTypeMarker::folderOf((folder / "Vaskel.acf").string())), 4);
    EXPECT_EQ(ModelTypeMarker::read(native + "/"), 4);
    EXPECT_EQ(ModelTypeMarker::read(native), 4);
    // Opening the file again truncates it, so 7 replaces 4. A number that is no known type reads
    // as 0, the same answer as for a folder that is gone.
    std::ofstream(folder / ModelTypeMarker::kFileName) << "7\n";
    EXPECT_EQ(ModelTypeMarker::read(native), 0);
    fs::remove_all(folder);
    EXPECT_EQ(ModelTypeMarker::read(native), 0);
}

// The simulator hands plug-ins UTF-8 paths: an aircraft folder named in
// Chinese is read too (on Windows through the wide-character file calls).
TEST(ModelTypeMarker, ReadsTheMarkerInAFolderNamedInChinese)
{
    const fs::path base =
        fs::temp_directory_path() /
        ("tolvo-marker-zh-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    // The path is joined by hand with the system's own separator, because folderOf must return
    // exactly this UTF-8 string below.
    const std::string folder = base.u8string() + separator + u8"机型";
    fs::create_directories(fs::u8path(folder));
    std::ofstream(fs::u8path(folder) / ModelTypeMarker::kFileName) << "2\n";
    const std::string aircraftFile = folder + separator + u8"机型.acf";
    EXPECT_EQ(ModelTypeMarker::folderOf(aircraftFile), folder);
    EXPECT_EQ(ModelTypeMarker::read(ModelTypeMarker::folderOf(aircraftFile)), 2);
    EXPECT_EQ(ModelTypeMarker::read(folder + separator), 2);
    fs::remove_all(base);
}
