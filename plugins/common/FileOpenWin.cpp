/*
 * Converts each UTF-8 path to UTF-16 through WidePath and then uses the wide-character calls. An
 * empty wide string stands for an empty path as well as for invalid UTF-8, so callers test for it
 * before they touch the file system.
 */
#include "FileOpen.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::wstring WidePath(const std::string& utf8)
{
    // MultiByteToWideChar treats a length of zero as an error, so an empty path returns early,
    // with errno left alone.
    if (utf8.empty())
        return std::wstring();
    // This first call only measures. Given an explicit byte count it counts no terminating NUL:
    // three ASCII characters give n = 3, and the wstring supplies its own terminator.
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) {
        errno = EINVAL;
        return std::wstring();
    }
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &wide[0], n);
    return wide;
}

namespace {

std::wstring Wide(const std::string& utf8)
{
    return WidePath(utf8);
}

DWORD Attributes(const std::string& utf8Path)
{
    const std::wstring wide = Wide(utf8Path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

}  // namespace

FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
    const std::wstring wide = Wide(utf8Path);
    const std::wstring wideMode = Wide(mode);
    if (wide.empty() || wideMode.empty()) {
        // WidePath sets no errno for an empty path, so ENOENT is supplied here; a path that is not
        // UTF-8 keeps its EINVAL.
        errno = utf8Path.empty() ? ENOENT : errno;
        return nullptr;
    }
    return _wfopen(wide.c_str(), wideMode.c_str());
}

int OpenDescriptor(const std::string& utf8Path, int flags, int mode)
{
    const std::wstring wide = Wide(utf8Path);
    if (wide.empty()) {
        errno = utf8Path.empty() ? ENOENT : errno;
        return -1;
    }
    return _wopen(wide.c_str(), flags, mode);
}

bool RemoveFile(const std::string& utf8Path)
{
    const std::wstring wide = Wide(utf8Path);
    return !wide.empty() && _wremove(wide.c_str()) == 0;
}

bool IsFolder(const std::string& utf8Path)
{
    const DWORD a = Attributes(utf8Path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& utf8Path)
{
    const DWORD a = Attributes(utf8Path);
    // Regular is decided by exclusion, because FILE_ATTRIBUTE_NORMAL is absent as soon as a file
    // has another attribute.
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::filesystem::path FilePath(const std::string& utf8Path)
{
    return std::filesystem::path(Wide(utf8Path));
}
