#include "SdkNames.h"
#include "ScrambledText.h"

namespace SdkNames {
namespace {

struct Entry {
    const unsigned char* bytes;
    size_t size;
};

template <size_t N>
constexpr Entry Of(const ScrambledText<N>& s) { return Entry{s.bytes, N}; }

// Scrambled at compile time: the plain texts below never reach the binary.
constexpr ScrambledText kCoreLibrary("libtolvosim_core.so");
constexpr ScrambledText kViewLibrary("libtolvosim_view.so");

constexpr ScrambledText kElapsedTime("tvs_clock_seconds");
constexpr ScrambledText kRegisterFlightLoop("tvs_loop_add");
constexpr ScrambledText kUnregisterFlightLoop("tvs_loop_remove");
constexpr ScrambledText kFindDataRef("tvs_value_lookup");
constexpr ScrambledText kGetInt("tvs_value_get_int");
constexpr ScrambledText kSetInt("tvs_value_put_int");
constexpr ScrambledText kGetFloat("tvs_value_get_float");
constexpr ScrambledText kSetFloat("tvs_value_put_float");
constexpr ScrambledText kGetDouble("tvs_value_get_double");
constexpr ScrambledText kSetDouble("tvs_value_put_double");
constexpr ScrambledText kGetFloatArray("tvs_value_get_floats");
constexpr ScrambledText kSetFloatArray("tvs_value_put_floats");
constexpr ScrambledText kLocalToWorld("tvs_geo_from_local");
constexpr ScrambledText kWorldToLocal("tvs_geo_to_local");
constexpr ScrambledText kRegisterHotKey("tvs_key_add");
constexpr ScrambledText kUnregisterHotKey("tvs_key_remove");
constexpr ScrambledText kCommandButtonPress("tvs_button_down");
constexpr ScrambledText kCommandButtonRelease("tvs_button_up");
constexpr ScrambledText kTakeCamera("tvs_camera_take");
constexpr ScrambledText kReleaseCamera("tvs_camera_give_back");
constexpr ScrambledText kRegisterDrawCallback("tvs_draw_add");
constexpr ScrambledText kUnregisterDrawCallback("tvs_draw_remove");
constexpr ScrambledText kSetGraphicsState("tvs_gl_state");
constexpr ScrambledText kCreateWindow("tvs_panel_open");
constexpr ScrambledText kDestroyWindow("tvs_panel_close");
constexpr ScrambledText kSetWindowGeometry("tvs_panel_place");
constexpr ScrambledText kDrawTranslucentBox("tvs_paint_shade");
constexpr ScrambledText kDrawText("tvs_paint_text");
constexpr ScrambledText kGetVersions("tvs_host_versions");
constexpr ScrambledText kGetScreenSize("tvs_screen_pixels");
constexpr ScrambledText kGetAircraftPath("tvs_aircraft_folder");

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
