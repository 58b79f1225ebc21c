/*
 * Stands in for the simulator by exporting C functions that a loaded plug-in can call, and notes
 * each registration, look-up and drawn text in the one MinimalHost instance. Callbacks are stored
 * but never run here: a test takes them from the lists and calls them itself with the stored
 * refcon. Settings such as simulatorVersion and aircraftFolder have to be made before the plug-in
 * asks for them.
 */
#include "MinimalHost.h"

#include <cstring>

// The few functions this host offers. The data-reference look-up finds the
// quaternion (float[4], the identity) and the engine count (int) only.
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Only the addresses of these two serve as handles; their values are never used.
int g_quaternionHandle, g_engineCountHandle;
bool Is(void* ref, int& handle)
{
    return ref == &handle;
}
}  // namespace

// Reset() assigns to this same object, so references to it stay good while its lists empty and
// window handles start again at 1.
MinimalHost& MinimalHost::Instance()
{
    static MinimalHost host;
    return host;
}

HOST_EXPORT void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, int* outHostID)
{
    MinimalHost& h = MinimalHost::Instance();
    ++h.versionQueries;
    *outXPlaneVersion = h.simulatorVersion;
    *outXPLMVersion = 301;
    *outHostID = 1;
}

HOST_EXPORT float XPLMGetElapsedTime(void)
{
    return MinimalHost::Instance().elapsed;
}

HOST_EXPORT void* XPLMFindDataRef(const char* inDataRefName)
{
    // Noted before the comparison, so names that are not found are listed too.
    MinimalHost::Instance().lookups.push_back(inDataRefName);
    if (std::strcmp(inDataRefName, "sim/flightmodel/position/q") == 0)
        return &g_quaternionHandle;
    if (std::strcmp(inDataRefName, "sim/aircraft/engine/acf_num_engines") == 0)
        return &g_engineCountHandle;
    return nullptr;
}

HOST_EXPORT int XPLMGetDatai(void* inDataRef)
{
    return Is(inDataRef, g_engineCountHandle) ? 4 : 0;
}

HOST_EXPORT int XPLMGetDatavf(void* inDataRef, float* outValues, int inOffset, int inMax)
{
    if (!Is(inDataRef, g_quaternionHandle))
        return 0;
    const float q[4] = {1, 0, 0, 0};
    // A null buffer asks for the array's length instead of its values.
    if (!outValues)
        return 4;
    int n = 0;
    // Copies from inOffset up to the end or inMax values: offset 1 with a maximum of 2 gives q[1]
    // and q[2] and returns 2.
    for (int i = inOffset; i < 4 && n < inMax; ++i)
        outValues[n++] = q[i];
    return n;
}

HOST_EXPORT void XPLMRegisterFlightLoopCallback(HostFlightLoop inFlightLoop, float inInterval, void* inRefcon)
{
    MinimalHost::Instance().loops.push_back({inFlightLoop, inInterval, inRefcon});
}

HOST_EXPORT void XPLMUnregisterFlightLoopCallback(HostFlightLoop, void*)
{
    // Only counts; the entry stays in loops.
    ++MinimalHost::Instance().loopsRemoved;
}

HOST_EXPORT int XPLMRegisterDrawCallback(HostDrawCallback inCallback, int inPhase, int inWantsBefore,
                                         void* inRefcon)
{
    MinimalHost::Instance().draws.push_back({inCallback, inPhase, inWantsBefore, inRefcon});
    return 1;
}

HOST_EXPORT int XPLMUnregisterDrawCallback(HostDrawCallback, int, int, void*)
{
    ++MinimalHost::Instance().drawsRemoved;
    return 1;
}

HOST_EXPORT void* XPLMCreateWindow(int, int, int, int, int, HostWindowDraw inDrawCallback,
                                   HostWindowKey inKeyCallback, HostWindowMouse inMouseCallback,
                                   void* inRefcon)
{
    MinimalHost& h = MinimalHost::Instance();
    h.windows.push_back({inDrawCallback, inKeyCallback, inMouseCallback, inRefcon, true});
    return reinterpret_cast<void*>(h.windows.size());  // 1-based index as the handle
}

HOST_EXPORT void XPLMDestroyWindow(void* inWindowID)
{
    MinimalHost& h = MinimalHost::Instance();
    const size_t index = reinterpret_cast<size_t>(inWindowID);
    // Ignores null and unknown handles. The entry is marked, not erased, because erasing would
    // shift the index behind each later handle.
    if (index >= 1 && index <= h.windows.size())
        h.windows[index - 1].alive = false;
}

HOST_EXPORT void XPLMDrawString(float* inColorRGB, int, int, const char* inChar, int* inWordWrapWidth,
                                int inFontID)
{
    (void)inColorRGB[2];
    MinimalHost::Instance().texts.push_back({inChar, inWordWrapWidth == nullptr, inFontID});
}

// Fills both buffers to their published sizes (256 and 512 bytes): a plug-in
// passing smaller ones is caught by the address sanitizer.
HOST_EXPORT void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath)
{
    const MinimalHost& h = MinimalHost::Instance();
    if (inIndex != 0 || h.aircraftFolder.empty()) {
        outFileName[0] = outPath[0] = '\0';
        return;
    }
    // 251 letters and ".acf" make 255 characters, 256 bytes with the terminator.
    std::string file(251, 'a');
    file += ".acf";
    std::memcpy(outFileName, file.c_str(), 256);
    std::string path = h.aircraftFolder + file;
    // Pads with zeros or cuts to 511 characters, so that 512 bytes can be copied with the
    // terminator last.
    path.resize(511, '\0');
    std::memcpy(outPath, path.c_str(), 512);
}
