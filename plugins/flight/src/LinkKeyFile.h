#pragma once
#include <cstdint>
#include <string>

namespace vkflight {

// The two link keys, kept in a file of their own in the simulator folder:
//   command=<32 hex digits>
//   sensor=<32 hex digits>
// Blank lines and lines starting with '#' are skipped; LF or CRLF line ends and
// a UTF-8 byte-order mark (as Windows Notepad saves) are read. Lines are read
// whole: a line longer than kMaxLine bytes, holding a NUL byte, or giving a key
// a second time is refused, with its number. Anything but a regular file is
// refused at once. The keys never appear in an error or warning text.
struct LinkKeys
{
    uint8_t command[16] = {};
    uint8_t sensor[16] = {};
    void wipe();
};

class LinkKeyFile
{
public:
    static constexpr const char* kFileName = "VaskelLink.key";
    static constexpr int kMaxLine = 4096;

    // Reads both keys; on failure returns false and sets error to one line that
    // names the file and the reason. A file that group or others may read is
    // still used, and warning (when given) gets one line saying so.
    static bool load(const std::string& path, LinkKeys& keys, std::string& error,
                     std::string* warning = nullptr);
    // Writes a file with two fresh random keys. Used by tests and the demo.
    static bool writeRandom(const std::string& path, std::string& error);
    // Writes a temporary file of mode 0600 next to path and renames it over
    // path, so the keys never sit in a file of another mode, whatever path's
    // mode was, and a reader never sees half a file.
    static bool write(const std::string& path, const LinkKeys& keys, std::string& error);
};

}  // namespace vkflight
