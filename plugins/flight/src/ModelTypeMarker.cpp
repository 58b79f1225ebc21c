/*
 * Reads an aircraft's model type, a number from 1 to 6, from a small marker file in its folder.
 * folderOf() turns an aircraft path into the folder that read() expects; 0 stands for no usable
 * marker.
 */
#include "ModelTypeMarker.h"

#include "FileOpen.h"
#include "RegularFile.h"

#include <cstdio>

namespace vkflight {

namespace {
// The simulator hands over native paths: '\\' separates folders on Windows.
constexpr const char* kSeparators = "/\\";
bool endsInSeparator(const std::string& path)
{
    return !path.empty() && std::string(kSeparators).find(path.back()) != std::string::npos;
}
}  // namespace

int ModelTypeMarker::read(const std::string& folder)
{
    if (folder.empty())
        return 0;
    std::string path = folder;
    if (!endsInSeparator(path))
        path += '/';
    path += kFileName;
    RegularFile::Result opened;
    FILE* f = RegularFile::Open(path.c_str(), &opened, nullptr);
    if (!f)
        return 0;
    int type = 0;
    char rest = 0;
    const int got = std::fscanf(f, "%d %c", &type, &rest);
    std::fclose(f);
    // The %c catches trailing text: "4" and a newline gives 1 conversion, "4 x" gives 2 and an
    // empty file EOF.
    if (got != 1 || type < 1 || type > 6)
        return 0;
    return type;
}

std::string ModelTypeMarker::folderOf(const std::string& aircraftPath)
{
    if (IsFolder(aircraftPath))
        return aircraftPath;
    const size_t slash = aircraftPath.find_last_of(kSeparators);
    // "a/b.acf" gives "a"; a bare file name gives the current folder.
    return slash == std::string::npos ? std::string(".") : aircraftPath.substr(0, slash);
}

}  // namespace vkflight
