// The simulator's aircraft functions.
#include "HostCore.h"
#include "xplm/Planes.h"

#include <cstring>

using simhost::HostCore;

namespace {
// Works out the user's aircraft file from the aircraft folder and copies its name and path out,
// cut to fit and null-terminated.
void Copy(char* out, const std::string& text, size_t size)
{
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
}  // namespace

// The user's aircraft is a file named after its folder, <folder>/<name>.acf.
void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath)
{
    const std::string& folder = HostCore::Instance().aircraftFolder;
    std::string file, path;
    if (inIndex == 0 && !folder.empty()) {
        // The folder must end in a separator, dropped here so that the search finds the one before
        // the last name: /sim/Foo/ gives Foo.acf.
        const std::string trimmed = folder.substr(0, folder.size() - 1);
#ifdef _WIN32
        const size_t slash = trimmed.find_last_of("/\\");
#else
        const size_t slash = trimmed.find_last_of('/');
#endif
        file = (slash == std::string::npos ? trimmed : trimmed.substr(slash + 1)) + ".acf";
        path = folder + file;
    }
    // Any index but 0 yields empty strings. The caller's buffers must hold 256 and 512 bytes.
    if (outFileName)
        Copy(outFileName, file, 256);
    if (outPath)
        Copy(outPath, path, 512);
}
