/*
 * Opens a file for binary reading once its type is known to be regular, and words the refusal
 * otherwise. The POSIX branch opens a descriptor first and examines that with fstat; the Windows
 * branch examines the name and then opens it. Open reports through its return value, a Result and
 * a reason text, and Refusal joins the last two into one line. SkipByteOrderMark expects a freshly
 * opened stream, since it reads from the current position but may rewind to the start.
 */
#include "RegularFile.h"

#include "FileOpen.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace RegularFile {
namespace {

// Returns the kind with its article, because Refusal places it straight after "is".
std::string Kind(unsigned mode)
{
#ifndef _WIN32
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
#else
    if (mode & _S_IFDIR)
        return "a folder";
    if (mode & _S_IFCHR)
        return "a device";
#endif
    return "not a regular file";
}

}  // namespace

// The outcome is gathered in locals and copied out at the end, so result and why may each be null.
// A non-null file comes exactly with Opened and an empty reason, and the caller has to close it.
FILE* Open(const char* path, Result* result, std::string* why)
{
    Result r = Result::Failed;
    std::string reason;
    FILE* file = nullptr;
#ifndef _WIN32
    // Non-blocking, so a FIFO without a writer does not hold the open; the
    // type is then checked on what was opened, not on a name that may change.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r = errno == ENOENT ? Result::Missing : Result::Failed;
        reason = std::strerror(errno);
    } else {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            // errno is turned into text before close, which may overwrite it.
            reason = std::strerror(errno);
            ::close(fd);
        } else if (!S_ISREG(st.st_mode)) {
            r = Result::NotRegular;
            reason = Kind(unsigned(st.st_mode));
            ::close(fd);
        } else {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // From here the stream owns fd and closes it with the file; only when fdopen fails
            // must fd be closed separately.
            file = ::fdopen(fd, "rb");
            if (file) {
                r = Result::Opened;
            } else {
                reason = std::strerror(errno);
                ::close(fd);
            }
        }
    }
#else
    // The simulator hands over UTF-8 paths: the wide-character calls take any.
    struct _stat64 st;
    const std::wstring wide = WidePath(path);
    if (wide.empty() || ::_wstat64(wide.c_str(), &st) != 0) {
        // For an empty path WidePath sets no errno, so the path's first character is tested as
        // well to count it as Missing.
        r = errno == ENOENT || !*path ? Result::Missing : Result::Failed;
        reason = std::strerror(errno);
    } else if (!(st.st_mode & _S_IFREG)) {
        r = Result::NotRegular;
        reason = Kind(unsigned(st.st_mode));
    } else if ((file = OpenFile(path, "rb")) != nullptr) {
        r = Result::Opened;
    } else {
        reason = std::strerror(errno);
    }
#endif
    if (result)
        *result = r;
    if (why)
        *why = reason;
    return file;
}

// A folder gives, for example: settings "a.cfg" is a folder, not a regular file.
std::string Refusal(const char* what, const char* path, Result result, const std::string& why)
{
    const std::string named = std::string(what) + " \"" + path + "\"";
    if (result == Result::NotRegular)
        return named + " is " + why + ", not a regular file";
    return named + " cannot be read: " + why;
}

void SkipByteOrderMark(FILE* f)
{
    const int a = std::getc(f);
    // EF BB BF returns with the stream just after the mark; EF BB 41 rewinds, so all three bytes
    // are read again.
    if (a == 0xEF) {
        const int b = std::getc(f);
        if (b == 0xBB) {
            const int c = std::getc(f);
            if (c == 0xBF)
                return;
            if (c != EOF)
                std::ungetc(c, f);
        }
        // Not a mark: only one character can be pushed back, so start over.
        std::rewind(f);
        return;
    }
    if (a != EOF)
        std::ungetc(a, f);
}

}  // namespace RegularFile
