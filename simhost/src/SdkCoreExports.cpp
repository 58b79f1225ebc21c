// The SDK layer's core operations, exported with C names for the plug-ins' binder.
#include "HostCore.h"
#include "SdkEntryPoints.h"

#include <cstring>
#include <type_traits>

using simhost::DataRef;
using simhost::HostCore;

// C linkage keeps the names unmangled, so a lookup by plain name finds them, and default
// visibility exports them even in a build that hides symbols.
#define TVS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The handle is a pointer to the host's own DataRef, so the cast holds only for values that came
// from tvs_value_lookup.
DataRef* Ref(VkDataRef handle) { return static_cast<DataRef*>(handle); }
} // namespace

// Narrowing to float costs resolution as time grows: from 16384 s on, neighbouring values lie
// about 2 ms apart.
TVS_EXPORT float tvs_clock_seconds() { return static_cast<float>(HostCore::Instance().Elapsed()); }

TVS_EXPORT void tvs_loop_add(VkFlightLoopFn fn, float interval, void* ref)
{
    HostCore::Instance().AddFlightLoop(fn, interval, ref);
}

// There is no id for a loop: removal passes the function and its ref, so a plug-in must keep both
// as it registered them.
TVS_EXPORT void tvs_loop_remove(VkFlightLoopFn fn, void* ref) { HostCore::Instance().RemoveFlightLoop(fn, ref); }

// A null result may go straight into the value functions below: the getters then give zero and the
// setters do nothing.
TVS_EXPORT VkDataRef tvs_value_lookup(const char* name) { return HostCore::Instance().LookupDataRef(name); }

// The cast drops the fraction towards zero, so 2.9 reads as 2 and -2.9 as -2.
TVS_EXPORT int tvs_value_get_int(VkDataRef ref) { return ref ? static_cast<int>(Ref(ref)->Scalar()) : 0; }

// The int, float and double setters all end in SetScalar and their getters in Scalar, so the types
// differ only in the conversion made here.
TVS_EXPORT void tvs_value_put_int(VkDataRef ref, int value)
{
    if (ref)
        Ref(ref)->SetScalar(value);
}

// Float keeps about seven significant digits; tvs_value_get_double avoids this narrowing.
TVS_EXPORT float tvs_value_get_float(VkDataRef ref) { return ref ? static_cast<float>(Ref(ref)->Scalar()) : 0.0f; }

TVS_EXPORT void tvs_value_put_float(VkDataRef ref, float value)
{
    if (ref)
        Ref(ref)->SetScalar(value);
}

TVS_EXPORT double tvs_value_get_double(VkDataRef ref) { return ref ? Ref(ref)->Scalar() : 0.0; }

TVS_EXPORT void tvs_value_put_double(VkDataRef ref, double value)
{
    if (ref)
        Ref(ref)->SetScalar(value);
}

// A null handle reports 0 entries and leaves the caller's array untouched; otherwise the result is
// GetArray's own.
TVS_EXPORT int tvs_value_get_floats(VkDataRef ref, float* values, int offset, int count)
{
    return ref ? Ref(ref)->GetArray(values, offset, count) : 0;
}

TVS_EXPORT void tvs_value_put_floats(VkDataRef ref, const float* values, int offset, int count)
{
    if (ref)
        Ref(ref)->SetArray(values, offset, count);
}

// Both conversions use the geodesy whose reference SimHost::SetReferencePoint sets, so positions
// worked out before a change of reference do not match those worked out after it.
TVS_EXPORT void tvs_geo_from_local(double x, double y, double z, double* latitude, double* longitude, double* elevation)
{
    HostCore::Instance().geodesy.LocalToWorld(x, y, z, latitude, longitude, elevation);
}

TVS_EXPORT void tvs_geo_to_local(double latitude, double longitude, double elevation, double* x, double* y, double* z)
{
    HostCore::Instance().geodesy.WorldToLocal(latitude, longitude, elevation, x, y, z);
}

// The returned id is what tvs_key_remove takes, unlike loops, which are removed by function and
// ref.
TVS_EXPORT VkHotKeyId tvs_key_add(int virtualKey, int flags, const char* description, VkHotKeyFn fn, void* ref)
{
    return HostCore::Instance().AddHotKey(virtualKey, flags, description, fn, ref);
}

TVS_EXPORT void tvs_key_remove(VkHotKeyId id) { HostCore::Instance().RemoveHotKey(id); }

TVS_EXPORT void tvs_button_down(int button) { HostCore::Instance().ButtonPress(button); }

TVS_EXPORT void tvs_button_up(int button) { HostCore::Instance().ButtonRelease(button); }

// A null pointer skips that number, so a caller may ask for just one of them.
TVS_EXPORT void tvs_host_versions(int* simulatorVersion, int* sdkVersion, int* hostId)
{
    const HostCore& core = HostCore::Instance();
    if (simulatorVersion)
        *simulatorVersion = core.simulatorVersion;
    if (sdkVersion)
        *sdkVersion = core.sdkVersion;
    if (hostId)
        *hostId = core.hostId;
}

// Returns the full length of the folder even when the copy is cut, so a result of size or more
// tells the caller to try again with a larger buffer. A null path or a size of zero only measures.
TVS_EXPORT int tvs_aircraft_folder(char* path, int size)
{
    const std::string& folder = HostCore::Instance().aircraftFolder;
    if (path && size > 0) {
        // One byte is kept for the terminator, which memcpy does not add: a 20-character folder
        // and a size of 8 give 7 characters and a null, and 20 is returned.
        const size_t copied = folder.size() < static_cast<size_t>(size - 1) ? folder.size() : size - 1;
        std::memcpy(path, folder.data(), copied);
        path[copied] = '\0';
    }
    return static_cast<int>(folder.size());
}

// A lookup by name carries no type, so these lines compare each export with its SdkEntry signature
// at compile time. Without them a changed parameter would show up only as a bad call at run time.
// A new export needs a line of its own.
static_assert(std::is_same<decltype(&tvs_clock_seconds), SdkEntry::ElapsedTime>::value, "");
static_assert(std::is_same<decltype(&tvs_loop_add), SdkEntry::RegisterFlightLoop>::value, "");
static_assert(std::is_same<decltype(&tvs_loop_remove), SdkEntry::UnregisterFlightLoop>::value, "");
static_assert(std::is_same<decltype(&tvs_value_lookup), SdkEntry::FindDataRef>::value, "");
static_assert(std::is_same<decltype(&tvs_value_get_int), SdkEntry::GetInt>::value, "");
static_assert(std::is_same<decltype(&tvs_value_put_int), SdkEntry::SetInt>::value, "");
static_assert(std::is_same<decltype(&tvs_value_get_float), SdkEntry::GetFloat>::value, "");
static_assert(std::is_same<decltype(&tvs_value_put_float), SdkEntry::SetFloat>::value, "");
static_assert(std::is_same<decltype(&tvs_value_get_double), SdkEntry::GetDouble>::value, "");
static_assert(std::is_same<decltype(&tvs_value_put_double), SdkEntry::SetDouble>::value, "");
static_assert(std::is_same<decltype(&tvs_value_get_floats), SdkEntry::GetFloatArray>::value, "");
static_assert(std::is_same<decltype(&tvs_value_put_floats), SdkEntry::SetFloatArray>::value, "");
static_assert(std::is_same<decltype(&tvs_geo_from_local), SdkEntry::LocalToWorld>::value, "");
static_assert(std::is_same<decltype(&tvs_geo_to_local), SdkEntry::WorldToLocal>::value, "");
static_assert(std::is_same<decltype(&tvs_key_add), SdkEntry::RegisterHotKey>::value, "");
static_assert(std::is_same<decltype(&tvs_key_remove), SdkEntry::UnregisterHotKey>::value, "");
static_assert(std::is_same<decltype(&tvs_button_down), SdkEntry::CommandButtonPress>::value, "");
static_assert(std::is_same<decltype(&tvs_button_up), SdkEntry::CommandButtonRelease>::value, "");
static_assert(std::is_same<decltype(&tvs_host_versions), SdkEntry::GetVersions>::value, "");
static_assert(std::is_same<decltype(&tvs_aircraft_folder), SdkEntry::GetAircraftPath>::value, "");
