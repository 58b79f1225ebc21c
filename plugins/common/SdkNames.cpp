#include "SdkNames.h"

namespace SdkNames {
namespace {

template <size_t N>
struct Scrambled {
    unsigned char bytes[N];
    constexpr explicit Scrambled(const char (&plain)[N]) : bytes{}
    {
        for (size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<unsigned char>(plain[i]) ^ KeyAt(i);
    }
};

struct Entry {
    const unsigned char* bytes;
    size_t size;
};

template <size_t N>
constexpr Entry Of(const Scrambled<N>& s) { return Entry{s.bytes, N}; }

// Scrambled at compile time: the plain texts below never reach the binary.
constexpr Scrambled kCoreLibrary("libtolvosim_core.so");
constexpr Scrambled kViewLibrary("libtolvosim_view.so");

constexpr Scrambled kElapsedTime("tvs_clock_seconds");
constexpr Scrambled kRegisterFlightLoop("tvs_loop_add");
constexpr Scrambled kUnregisterFlightLoop("tvs_loop_remove");
constexpr Scrambled kFindDataRef("tvs_value_lookup");
constexpr Scrambled kGetInt("tvs_value_get_int");
constexpr Scrambled kSetInt("tvs_value_put_int");
constexpr Scrambled kGetFloat("tvs_value_get_float");
constexpr Scrambled kSetFloat("tvs_value_put_float");
constexpr Scrambled kGetDouble("tvs_value_get_double");
constexpr Scrambled kSetDouble("tvs_value_put_double");
constexpr Scrambled kGetFloatArray("tvs_value_get_floats");
constexpr Scrambled kSetFloatArray("tvs_value_put_floats");
constexpr Scrambled kLocalToWorld("tvs_geo_from_local");
constexpr Scrambled kWorldToLocal("tvs_geo_to_local");
constexpr Scrambled kRegisterHotKey("tvs_key_add");
constexpr Scrambled kUnregisterHotKey("tvs_key_remove");
constexpr Scrambled kCommandButtonPress("tvs_button_down");
constexpr Scrambled kCommandButtonRelease("tvs_button_up");
constexpr Scrambled kTakeCamera("tvs_camera_take");
constexpr Scrambled kReleaseCamera("tvs_camera_give_back");
constexpr Scrambled kRegisterDrawCallback("tvs_draw_add");
constexpr Scrambled kUnregisterDrawCallback("tvs_draw_remove");
constexpr Scrambled kSetGraphicsState("tvs_gl_state");
constexpr Scrambled kCreateWindow("tvs_panel_open");
constexpr Scrambled kDestroyWindow("tvs_panel_close");
constexpr Scrambled kSetWindowGeometry("tvs_panel_place");
constexpr Scrambled kDrawTranslucentBox("tvs_paint_shade");
constexpr Scrambled kDrawText("tvs_paint_text");
constexpr Scrambled kGetVersions("tvs_host_versions");
constexpr Scrambled kGetScreenSize("tvs_screen_pixels");
constexpr Scrambled kGetAircraftPath("tvs_aircraft_folder");

const Entry kLibraries[kLibraryCount] = {Of(kCoreLibrary), Of(kViewLibrary)};

struct RoleEntry {
    int library;
    Entry name;
};

// Indexed by SdkRole.
const RoleEntry kRoles[kSdkRoleCount] = {
    {0, Of(kElapsedTime)},
    {0, Of(kRegisterFlightLoop)},
    {0, Of(kUnregisterFlightLoop)},
    {0, Of(kFindDataRef)},
    {0, Of(kGetInt)},
    {0, Of(kSetInt)},
    {0, Of(kGetFloat)},
    {0, Of(kSetFloat)},
    {0, Of(kGetDouble)},
    {0, Of(kSetDouble)},
    {0, Of(kGetFloatArray)},
    {0, Of(kSetFloatArray)},
    {0, Of(kLocalToWorld)},
    {0, Of(kWorldToLocal)},
    {0, Of(kRegisterHotKey)},
    {0, Of(kUnregisterHotKey)},
    {0, Of(kCommandButtonPress)},
    {0, Of(kCommandButtonRelease)},
    {1, Of(kTakeCamera)},
    {1, Of(kReleaseCamera)},
    {1, Of(kRegisterDrawCallback)},
    {1, Of(kUnregisterDrawCallback)},
    {1, Of(kSetGraphicsState)},
    {1, Of(kCreateWindow)},
    {1, Of(kDestroyWindow)},
    {1, Of(kSetWindowGeometry)},
    {1, Of(kDrawTranslucentBox)},
    {1, Of(kDrawText)},
    {0, Of(kGetVersions)},
    {1, Of(kGetScreenSize)},
    {0, Of(kGetAircraftPath)},
};

bool Unscramble(const Entry& entry, char* out)
{
    if (entry.size > kMaxName)
        return false;
    for (size_t i = 0; i < entry.size; ++i)
        out[i] = static_cast<char>(entry.bytes[i] ^ KeyAt(i));
    return true;
}

} // namespace

bool LibraryName(int index, char* out)
{
    if (index < 0 || index >= kLibraryCount)
        return false;
    return Unscramble(kLibraries[index], out);
}

int EntryName(SdkRole role, char* out)
{
    const int index = static_cast<int>(role);
    if (index < 0 || index >= kSdkRoleCount)
        return -1;
    if (!Unscramble(kRoles[index].name, out))
        return -1;
    return kRoles[index].library;
}

} // namespace SdkNames
