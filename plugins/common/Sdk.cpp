#include "Sdk.h"

#include "SdkEntryPoints.h"

namespace {

template <typename Fn>
Fn Bound(SdkRole role)
{
    return reinterpret_cast<Fn>(Binder().Address(role));
}

template <typename T>
void Zero(T* out)
{
    if (out)
        *out = 0;
}

// Data-reference reads and writes: without a reference or an operation a
// read yields 0 and a write does nothing.
template <typename Fn>
auto ReadRef(Fn fn, VkDataRef ref) -> decltype(fn(ref))
{
    return ref && fn ? fn(ref) : 0;
}

template <typename Fn, typename T>
void WriteRef(Fn fn, VkDataRef ref, T value)
{
    if (ref && fn)
        fn(ref, value);
}

} // namespace

#define VK_BOUND(Role) Bound<SdkEntry::Role>(SdkRole::Role)

#define VK_CALL(Role, ...) \
    if (auto fn = VK_BOUND(Role)) return fn(__VA_ARGS__)

float SdkElapsedTime()
{
    VK_CALL(ElapsedTime);
    return 0.0f;
}

void SdkRegisterFlightLoop(VkFlightLoopFn callback, float interval, void* ref)
{
    VK_CALL(RegisterFlightLoop, callback, interval, ref);
}

void SdkUnregisterFlightLoop(VkFlightLoopFn callback, void* ref) { VK_CALL(UnregisterFlightLoop, callback, ref); }

VkDataRef SdkFindDataRef(const char* name)
{
    VK_CALL(FindDataRef, name);
    return nullptr;
}

int SdkGetInt(VkDataRef ref) { return ReadRef(VK_BOUND(GetInt), ref); }

void SdkSetInt(VkDataRef ref, int value) { WriteRef(VK_BOUND(SetInt), ref, value); }

float SdkGetFloat(VkDataRef ref) { return ReadRef(VK_BOUND(GetFloat), ref); }

void SdkSetFloat(VkDataRef ref, float value) { WriteRef(VK_BOUND(SetFloat), ref, value); }

double SdkGetDouble(VkDataRef ref) { return ReadRef(VK_BOUND(GetDouble), ref); }

void SdkSetDouble(VkDataRef ref, double value) { WriteRef(VK_BOUND(SetDouble), ref, value); }

int SdkGetFloatArray(VkDataRef ref, float* values, int offset, int count)
{
    auto fn = VK_BOUND(GetFloatArray);
    if (ref && fn)
        return fn(ref, values, offset, count);
    if (values)
        for (int i = 0; i < count; ++i)
            values[i] = 0.0f;
    return 0;
}

void SdkSetFloatArray(VkDataRef ref, const float* values, int offset, int count)
{
    if (ref && values)
        VK_CALL(SetFloatArray, ref, values, offset, count);
}

void SdkLocalToWorld(double x, double y, double z, double* latitude, double* longitude, double* elevation)
{
    Zero(latitude);
    Zero(longitude);
    Zero(elevation);
    VK_CALL(LocalToWorld, x, y, z, latitude, longitude, elevation);
}

void SdkWorldToLocal(double latitude, double longitude, double elevation, double* x, double* y, double* z)
{
    Zero(x);
    Zero(y);
    Zero(z);
    VK_CALL(WorldToLocal, latitude, longitude, elevation, x, y, z);
}

VkHotKeyId SdkRegisterHotKey(int virtualKey, int flags, const char* description, VkHotKeyFn handler, void* ref)
{
    VK_CALL(RegisterHotKey, virtualKey, flags, description, handler, ref);
    return nullptr;
}

void SdkUnregisterHotKey(VkHotKeyId hotKey)
{
    if (hotKey)
        VK_CALL(UnregisterHotKey, hotKey);
}

void SdkCommandButtonPress(int button) { VK_CALL(CommandButtonPress, button); }

void SdkCommandButtonRelease(int button) { VK_CALL(CommandButtonRelease, button); }

void SdkTakeCamera(int mode, VkCameraFn callback, void* ref) { VK_CALL(TakeCamera, mode, callback, ref); }

void SdkReleaseCamera() { VK_CALL(ReleaseCamera); }

int SdkRegisterDrawCallback(VkDrawFn callback, int phase, int before, void* ref)
{
    VK_CALL(RegisterDrawCallback, callback, phase, before, ref);
    return 0;
}

int SdkUnregisterDrawCallback(VkDrawFn callback, int phase, int before, void* ref)
{
    VK_CALL(UnregisterDrawCallback, callback, phase, before, ref);
    return 0;
}

void SdkSetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                         int depthTesting, int depthWriting)
{
    VK_CALL(SetGraphicsState, fog, textureUnits, lighting, alphaTesting, alphaBlending, depthTesting, depthWriting);
}

VkWindowId SdkCreateWindow(int left, int top, int right, int bottom, int visible, VkWindowDrawFn draw,
                           VkWindowKeyFn key, VkWindowMouseFn mouse, void* ref)
{
    VK_CALL(CreateWindow, left, top, right, bottom, visible, draw, key, mouse, ref);
    return nullptr;
}

void SdkDestroyWindow(VkWindowId window)
{
    if (window)
        VK_CALL(DestroyWindow, window);
}

void SdkSetWindowGeometry(VkWindowId window, int left, int top, int right, int bottom)
{
    if (window)
        VK_CALL(SetWindowGeometry, window, left, top, right, bottom);
}

void SdkDrawTranslucentBox(int left, int top, int right, int bottom)
{
    VK_CALL(DrawTranslucentBox, left, top, right, bottom);
}

void SdkDrawText(const float* rgb, int x, int y, const char* text)
{
    if (rgb && text)
        VK_CALL(DrawText, rgb, x, y, text);
}

void SdkGetVersions(int* simulatorVersion, int* sdkVersion, int* hostId)
{
    Zero(simulatorVersion);
    Zero(sdkVersion);
    Zero(hostId);
    VK_CALL(GetVersions, simulatorVersion, sdkVersion, hostId);
}

void SdkGetScreenSize(int* width, int* height)
{
    Zero(width);
    Zero(height);
    VK_CALL(GetScreenSize, width, height);
}

int SdkGetAircraftPath(char* path, int size)
{
    if (path && size > 0)
        path[0] = '\0';
    VK_CALL(GetAircraftPath, path, size);
    return 0;
}
