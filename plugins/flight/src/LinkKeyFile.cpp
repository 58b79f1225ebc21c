/*
 * Reads and writes the two 16-byte link keys as lines of hex text. load() pulls lines through
 * LineReader, matches the name before '=' and has parseKey() fill that key's array; the first bad
 * line ends the loop. write() produces the same format by way of a temporary file, and
 * writeRandom() hands it fresh keys.
 */
#include "LinkKeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "FileOpen.h"
#include "RegularFile.h"
#include "SecureBytes.h"

namespace vkflight {

void LinkKeys::wipe()
{
    wipeBytes(command, sizeof command);
    wipeBytes(sensor, sizeof sensor);
}

namespace {
// Returns -1 for a character that is not a hex digit, which lets parseKey() tell it from a real 0.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Drops trailing blanks and the '\r' of a CRLF line end, then wants exactly 32 digits; a blank
// right after '=' counts as a character and fails the length test. Each pair makes one byte, so
// "a7" becomes 167. out may be partly filled when this returns false, which is why load() wipes
// the keys on failure.
bool parseKey(const char* text, size_t len, uint8_t out[16])
{
    while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\r'))
        --len;
    if (len != 32)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        int hi = hexValue(text[2 * i]);
        int lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}
}  // namespace

namespace {

// One whole line of f into line (without its end), at most cap - 1 bytes
// kept. False at the end of the file with nothing read.
struct LineReader
{
    FILE* f;
    bool atEnd = false;

    bool next(char* line, size_t cap, size_t& len, bool& tooLong, bool& hasNul)
    {
        len = 0;
        tooLong = hasNul = false;
        if (atEnd)
            return false;
        bool any = false;
        for (;;) {
            const int c = std::fgetc(f);
            if (c == EOF) {
                atEnd = true;
                break;
            }
            // Set before the newline test, so an empty line still counts as read. A last line
            // without a newline is returned too, and the call after it gives false.
            any = true;
            if (c == '\n')
                break;
            if (c == '\0')
                hasNul = true;
            // Bytes beyond the capacity are read and dropped, so the next call starts at a real
            // line start and the line numbers stay right.
            if (len + 1 < cap)
                line[len++] = char(c);
            else
                tooLong = true;
        }
        line[len] = '\0';
        return any;
    }
};

std::string named(const std::string& path)
{
    return "link key file \"" + path + "\"";
}

}  // namespace

bool LinkKeyFile::load(const std::string& path, LinkKeys& keys, std::string& error, std::string* warning)
{
    // Anything but a regular file (a FIFO, a link to /dev/zero, a folder) is
    // refused before it can hold the start or feed it endless bytes.
    RegularFile::Result opened;
    std::string why;
    FILE* f = RegularFile::Open(path.c_str(), &opened, &why);
    // Returning here leaves keys as the caller passed them; later failures zero both.
    if (!f) {
        error = RegularFile::Refusal("link key file", path.c_str(), opened, why);
        return false;
    }
    RegularFile::SkipByteOrderMark(f);
#ifndef _WIN32
    struct stat st;
    // Checks the open descriptor, not the path, so the mode belongs to the very file being read.
    if (warning && ::fstat(fileno(f), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH))) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        *warning = named(path) + " can be read by group or others (mode " + mode + "); it should be 0600";
    }
#else
    (void)warning;
#endif
    bool haveCommand = false, haveSensor = false, bad = false;
    // One byte more than the longest line allowed, and its end.
    char line[kMaxLine + 2];
    LineReader reader{f};
    size_t len = 0;
    bool tooLong = false, hasNul = false;
    int lineNo = 0;
    while (reader.next(line, sizeof line, len, tooLong, hasNul)) {
        ++lineNo;
        // The buffer can keep kMaxLine + 1 bytes, so a line of 4097 arrives without the reader's
        // flag and is caught here.
        if (len > size_t(kMaxLine))
            tooLong = true;
        if (tooLong || hasNul) {
            error =
                named(path) + ": line " + std::to_string(lineNo) +
                (tooLong ? " is longer than " + std::to_string(kMaxLine) + " bytes" : " holds a NUL byte");
            bad = true;
            break;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0' || *p == '\r' || *p == '#')
            continue;
        const char* eq = std::strchr(p, '=');
        uint8_t* target = nullptr;
        bool* have = nullptr;
        // The name must touch the '=': "command =" has 8 characters before it and is refused.
        if (eq && size_t(eq - p) == 7 && std::strncmp(p, "command", 7) == 0) {
            target = keys.command;
            have = &haveCommand;
        } else if (eq && size_t(eq - p) == 6 && std::strncmp(p, "sensor", 6) == 0) {
            target = keys.sensor;
            have = &haveSensor;
        }
        if (target && *have) {
            error = named(path) + ": line " + std::to_string(lineNo) + " gives the " +
                    (target == keys.command ? "command" : "sensor") + " key a second time";
            bad = true;
            break;
        }
        // A null eq leaves target null, so the first test keeps eq + 1 from being evaluated. The
        // length runs from after '=' to the end of the line.
        if (!target || !parseKey(eq + 1, size_t(line + len - (eq + 1)), target)) {
            error = named(path) + ": line " + std::to_string(lineNo) +
                    " is not command=<32 hex digits> or sensor=<32 hex digits>";
            bad = true;
            break;
        }
        *have = true;
    }
    // The buffer still holds the digits of the last key read.
    wipeBytes(line, sizeof line);
    std::fclose(f);
    // Skipped when a line was already refused, so its more exact message survives. With both keys
    // absent, the message names command.
    if (!bad && !(haveCommand && haveSensor)) {
        error = named(path) + " lacks the " + (haveCommand ? "sensor" : "command") + " key";
        bad = true;
    }
    // The caller gets both keys or zeros, not one key without the other.
    if (bad)
        keys.wipe();
    return !bad;
}

bool LinkKeyFile::write(const std::string& path, const LinkKeys& keys, std::string& error)
{
    const std::string temporary = path + ".new";
    // O_EXCL below refuses an existing file, so a leftover would block every later write. Creating
    // the file anew also makes mode 0600 apply, since open() ignores the mode for a file that
    // exists.
    RemoveFile(temporary);  // left by an interrupted write
#ifdef _WIN32
    int fd = OpenDescriptor(temporary, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    int fd = OpenDescriptor(temporary, O_WRONLY | O_CREAT | O_EXCL, 0600);
#endif
    if (fd < 0) {
        error = named(path) + " cannot be written: " + std::strerror(errno);
        return false;
    }
    // The text takes 81 bytes: 8 + 32 + 1 for the command line and 7 + 32 + 1 for the sensor line.
    char text[96];
    static const char* hex = "0123456789abcdef";
    size_t n = 0;
    auto put = [&](const char* name, const uint8_t* key) {
        for (const char* c = name; *c; ++c)
            text[n++] = *c;
        text[n++] = '=';
        for (int i = 0; i < 16; ++i) {
            text[n++] = hex[key[i] >> 4];
            text[n++] = hex[key[i] & 15];
        }
        text[n++] = '\n';
    };
    put("command", keys.command);
    put("sensor", keys.sensor);
#ifdef _WIN32
    bool ok = ::_write(fd, text, unsigned(n)) == int(n) && ::_commit(fd) == 0;
    ok = ::_close(fd) == 0 && ok;
#else
    // A short write counts as failure. The flush comes before the rename, so the new name does not
    // point at data that has yet to reach the disk.
    bool ok = ::write(fd, text, n) == ssize_t(n) && ::fsync(fd) == 0;
    // close() stands first in the expression so that it runs even when the write failed.
    ok = ::close(fd) == 0 && ok;
#endif
    wipeBytes(text, sizeof text);
    std::error_code renamed;
    if (ok)
        std::filesystem::rename(FilePath(temporary), FilePath(path), renamed);
    // On failure the temporary file is removed, and whatever stood at path is left alone.
    if (!ok || renamed) {
        error = named(path) + " cannot be written" + (renamed ? ": " + renamed.message() : std::string());
        RemoveFile(temporary);
        return false;
    }
    return true;
}

bool LinkKeyFile::writeRandom(const std::string& path, std::string& error)
{
    LinkKeys keys;
    if (!randomBytes(keys.command, 16) || !randomBytes(keys.sensor, 16)) {
        error = "no random bytes for the link keys";
        return false;
    }
    bool ok = write(path, keys, error);
    // Wipes the local copy whether or not the write succeeded.
    keys.wipe();
    return ok;
}

}  // namespace vkflight
