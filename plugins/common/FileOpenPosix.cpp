/*
 * Passes each path to the system byte for byte, so errno is whatever the call left. The type
 * checks use stat, which follows symbolic links: a link to a folder counts as a folder, and a path
 * that cannot be examined is neither kind.
 */
#include "FileOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
    return std::fopen(utf8Path.c_str(), mode);
}

int OpenDescriptor(const std::string& utf8Path, int flags, int mode)
{
    // mode matters only when flags ask for a file to be created.
    return ::open(utf8Path.c_str(), flags, mode);
}

bool RemoveFile(const std::string& utf8Path)
{
    // std::remove also deletes an empty folder here.
    return std::remove(utf8Path.c_str()) == 0;
}

bool IsFolder(const std::string& utf8Path)
{
    struct stat st;
    return ::stat(utf8Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& utf8Path)
{
    struct stat st;
    return ::stat(utf8Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::filesystem::path FilePath(const std::string& utf8Path)
{
    return std::filesystem::path(utf8Path);
}
