/*
 * Forwards each wrapper to the simulator function that Binder() gives for its role, asked for
 * again on each call. Most data-reference wrappers go through ReadRef, WriteRef, ReadArray or
 * WriteArray, which check both the handle and the function. Most of the others use VK_CALL, which
 * returns from the wrapper when the function is bound and otherwise falls through to the default
 * below it. No state is kept here; the bindings belong to the binder.
 */
#include "Sdk.h"

namespace {

// Fn must be the pointer type that belongs to role, since the cast checks nothing. A null address
// becomes a null function pointer, which callers test before calling.
template <typename Fn> Fn Bound(SdkRole role)
{
    return reinterpret_cast<Fn>(Binder().Address(role));
}

// A null output is skipped here, but the wrappers still pass the pointer itself on to the bound
// function.
template <typename T> void Zero(T* out)
{
    if (out)
        *out = 0;
}

// Without a reference or a function a read yields 0 and a write does nothing.
template <typename Fn> auto ReadRef(Fn fn, XPLMDataRef ref) -> decltype(fn(ref))
{
    // The return type is that of the bound function, so the 0 becomes an int, a float or a double
    // as needed.
    return ref && fn ? fn(ref) : 0;
}

template <typename Fn, typename T> void WriteRef(Fn fn, XPLMDataRef ref, T value)
{
    if (ref && fn)
        fn(ref, value);
}

// A null values is passed through, which is how an array's size is asked for. Without a handle or
// function, the zeros start at values[0], because offset counts in the simulator's array: offset 4
// and max 2 clear values[0] and values[1].
template <typename Fn, typename T> int ReadArray(Fn fn, XPLMDataRef ref, T* values, int offset, int max)
{
    if (ref && fn)
        return fn(ref, values, offset, max);
    if (values)
        for (int i = 0; i < max; ++i)
            values[i] = 0;
    return 0;
}

// The published array writes take non-const buffers and do not change them.
template <typename Fn, typename T>
void WriteArray(Fn fn, XPLMDataRef ref, const T* values, int offset, int count)
{
    // Null values and a count of zero or less stop here; offset is passed on unchecked.
    if (ref && fn && values && count > 0)
        fn(ref, const_cast<T*>(values), offset, count);
}

}  // namespace

// One name selects both the pointer type and the role, so the two cannot be mixed up:
// VK_BOUND(GetInt) becomes Bound<SdkEntry::GetInt>(SdkRole::GetInt).
#define VK_BOUND(Role) Bound<SdkEntry::Role>(SdkRole::Role)

// Expands to an if whose body is a return, so lines after it in a wrapper run only when the role
// is unbound. The caller's semicolon ends that return. The whole is a single statement, so it can
// follow an unbraced if, as in SdkFindDataRef. Void wrappers use it too, since C++ lets them
// return a void call.
#define VK_CALL(Role, ...)                                                                                   \
    if (auto fn = VK_BOUND(Role))                                                                            \
    return fn(__VA_ARGS__)

float SdkElapsedTime()
{
    VK_CALL(ElapsedTime);
    return 0.0f;
}

void SdkRegisterFlightLoop(XPLMFlightLoop_f callback, float interval, void* ref)
{
    VK_CALL(RegisterFlightLoop, callback, interval, ref);
}

// The simulator knows a flight loop by callback and ref together, so both must equal those given
// at registration.
void SdkUnregisterFlightLoop(XPLMFlightLoop_f callback, void* ref)
{
    VK_CALL(UnregisterFlightLoop, callback, ref);
}

XPLMDataRef SdkFindDataRef(const char* name)
{
    if (name)
        VK_CALL(FindDataRef, name);
    // Reached for a null name and for an unbound role alike.
    return nullptr;
}

int SdkCanWriteDataRef(XPLMDataRef ref)
{
    return ReadRef(VK_BOUND(CanWriteDataRef), ref);
}

XPLMDataTypeID SdkGetDataRefTypes(XPLMDataRef ref)
{
    return ReadRef(VK_BOUND(GetDataRefTypes), ref);
}

int SdkGetInt(XPLMDataRef ref)
{
    // A 0 may be the real value, a null handle or an unbound function; the result alone does not
    // tell which.
    return ReadRef(VK_BOUND(GetInt), ref);
}

void SdkSetInt(XPLMDataRef ref, int value)
{
    WriteRef(VK_BOUND(SetInt), ref, value);
}

float SdkGetFloat(XPLMDataRef ref)
{
    return ReadRef(VK_BOUND(GetFloat), ref);
}

void SdkSetFloat(XPLMDataRef ref, float value)
{
    WriteRef(VK_BOUND(SetFloat), ref, value);
}

double SdkGetDouble(XPLMDataRef ref)
{
    return ReadRef(VK_BOUND(GetDouble), ref);
}

void SdkSetDouble(XPLMDataRef ref, double value)
{
    WriteRef(VK_BOUND(SetDouble), ref, value);
}

int SdkGetIntArray(XPLMDataRef ref, int* values, int offset, int max)
{
    return ReadArray(VK_BOUND(GetIntArray), ref, values, offset, max);
}

void SdkSetIntArray(XPLMDataRef ref, const int* values, int offset, int count)
{
    WriteArray(VK_BOUND(SetIntArray), ref, values, offset, count);
}

int SdkGetFloatArray(XPLMDataRef ref, float* values, int offset, int max)
{
    return ReadArray(VK_BOUND(GetFloatArray), ref, values, offset, max);
}

void SdkSetFloatArray(XPLMDataRef ref, const float* values, int offset, int count)
{
    WriteArray(VK_BOUND(SetFloatArray), ref, values, offset, count);
}

int SdkGetBytes(XPLMDataRef ref, void* out, int offset, int maxBytes)
{
    auto fn = VK_BOUND(GetBytes);
    // Written out because ReadArray assigns elements, which a void* does not allow. The returned
    // count tells how much of out was filled.
    return ref && fn ? fn(ref, out, offset, maxBytes) : 0;
}

void SdkLocalToWorld(double x, double y, double z, double* latitude, double* longitude, double* elevation)
{
    // The outputs are cleared before VK_CALL because it returns straight from the bound function;
    // after it, the clearing would also be too late to keep the results.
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

XPLMHotKeyID SdkRegisterHotKey(char virtualKey, XPLMKeyFlags flags, const char* description,
                               XPLMHotKey_f handler, void* ref)
{
    // A null description is passed as empty text. Without a handler nothing is registered, and
    // SdkUnregisterHotKey ignores the null returned for it.
    if (handler)
        VK_CALL(RegisterHotKey, virtualKey, flags, description ? description : "", handler, ref);
    return nullptr;
}

void SdkUnregisterHotKey(XPLMHotKeyID hotKey)
{
    if (hotKey)
        VK_CALL(UnregisterHotKey, hotKey);
}

// The button counts as held until SdkCommandButtonRelease is called for it, so the two calls
// belong in pairs.
void SdkCommandButtonPress(XPLMCommandButtonID button)
{
    VK_CALL(CommandButtonPress, button);
}

void SdkCommandButtonRelease(XPLMCommandButtonID button)
{
    VK_CALL(CommandButtonRelease, button);
}

XPLMCommandRef SdkFindCommand(const char* name)
{
    if (name)
        VK_CALL(FindCommand, name);
    return nullptr;
}

void SdkCommandOnce(XPLMCommandRef command)
{
    // The null that SdkFindCommand gives for a name it cannot find may be passed straight in.
    if (command)
        VK_CALL(CommandOnce, command);
}

void SdkTakeCamera(XPLMCameraControlDuration mode, XPLMCameraControl_f callback, void* ref)
{
    // The simulator requires a control function.
    if (callback)
        VK_CALL(TakeCamera, mode, callback, ref);
}

void SdkReleaseCamera()
{
    VK_CALL(ReleaseCamera);
}

int SdkIsCameraControlled(XPLMCameraControlDuration* mode)
{
    Zero(mode);
    VK_CALL(IsCameraControlled, mode);
    // When unbound, the camera is reported as not controlled.
    return 0;
}

void SdkReadCameraPosition(XPLMCameraPosition_t* position)
{
    if (!position)
        return;
    *position = XPLMCameraPosition_t{};
    // The structure was reset just before, so an unbound role leaves all its fields, zoom
    // included, at 0.
    VK_CALL(ReadCameraPosition, position);
}

int SdkRegisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int before, void* ref)
{
    VK_CALL(RegisterDrawCallback, callback, phase, before, ref);
    // The SDK returns 1 for success, so this 0 reports that nothing was registered.
    return 0;
}

// phase, before and ref must repeat the values given at registration, or the simulator does not
// find the callback.
int SdkUnregisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int before, void* ref)
{
    VK_CALL(UnregisterDrawCallback, callback, phase, before, ref);
    return 0;
}

void SdkSetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                         int depthTesting, int depthWriting)
{
    VK_CALL(SetGraphicsState, fog, textureUnits, lighting, alphaTesting, alphaBlending, depthTesting,
            depthWriting);
}

void SdkGenerateTextureNumbers(int* ids, int count)
{
    if (!ids)
        return;
    // Texture number 0 is never a generated one in OpenGL, so zeros left in ids show that none was
    // made. A count of zero or less clears nothing but still reaches the bound function.
    for (int i = 0; i < count; ++i)
        ids[i] = 0;
    VK_CALL(GenerateTextureNumbers, ids, count);
}

void SdkBindTexture2d(int texture, int unit)
{
    VK_CALL(BindTexture2d, texture, unit);
}

XPLMObjectRef SdkLoadObject(const char* path)
{
    if (!path)
        return nullptr;
    VK_CALL(LoadObject, path);
    return nullptr;
}

void SdkUnloadObject(XPLMObjectRef object)
{
    if (!object)
        return;
    VK_CALL(UnloadObject, object);
}

XPLMInstanceRef SdkCreateInstance(XPLMObjectRef object, const char** datarefs)
{
    // The SDK expects a null-terminated list of names, so an instance without data references
    // passes an array holding one null, not a null datarefs.
    if (!object || !datarefs)
        return nullptr;
    VK_CALL(CreateInstance, object, datarefs);
    return nullptr;
}

void SdkDestroyInstance(XPLMInstanceRef instance)
{
    if (!instance)
        return;
    VK_CALL(DestroyInstance, instance);
}

void SdkInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* position, const float* data)
{
    if (!instance || !position)
        return;
    // data is passed on unchecked, unlike instance and position.
    VK_CALL(InstanceSetPosition, instance, position, data);
}

XPLMWindowID SdkCreateWindow(int left, int top, int right, int bottom, int visible, XPLMDrawWindow_f draw,
                             XPLMHandleKey_f key, XPLMHandleMouseClick_f mouse, void* ref)
{
    // The edges follow the SDK's order; y grows upwards, so top is the larger number. The
    // callbacks are not checked here.
    VK_CALL(CreateWindow, left, top, right, bottom, visible, draw, key, mouse, ref);
    return nullptr;
}

void SdkDestroyWindow(XPLMWindowID window)
{
    if (window)
        VK_CALL(DestroyWindow, window);
}

void SdkSetWindowGeometry(XPLMWindowID window, int left, int top, int right, int bottom)
{
    if (window)
        VK_CALL(SetWindowGeometry, window, left, top, right, bottom);
}

void SdkDrawTranslucentBox(int left, int top, int right, int bottom)
{
    VK_CALL(DrawTranslucentBox, left, top, right, bottom);
}

void SdkDrawText(const float* rgb, int x, int y, const char* text, int* wrapWidth, XPLMFontID font)
{
    // The cast only fits the SDK's non-const colour parameter.
    if (rgb && text)
        VK_CALL(DrawText, const_cast<float*>(rgb), x, y, text, wrapWidth, font);
}

void SdkGetScreenSize(int* width, int* height)
{
    Zero(width);
    Zero(height);
    VK_CALL(GetScreenSize, width, height);
}

void SdkGetVersions(int* simulatorVersion, int* sdkVersion, XPLMHostApplicationID* hostId)
{
    Zero(simulatorVersion);
    Zero(sdkVersion);
    Zero(hostId);
    VK_CALL(GetVersions, simulatorVersion, sdkVersion, hostId);
}

// Index 0 is the user's own aircraft. Bytes 255 of fileName and 511 of path are written after the
// call however short the texts are, so both buffers need their full published size.
void SdkGetAircraftModel(int index, char* fileName, char* path)
{
    if (!fileName || !path)
        return;
    fileName[0] = '\0';
    path[0] = '\0';
    // VK_CALL would return from the wrapper at once and skip the terminators set after the call.
    auto fn = VK_BOUND(GetAircraftModel);
    if (!fn)
        return;
    fn(index, fileName, path);
    // Guard against an unterminated result in the buffers' published sizes.
    fileName[kSdkFileNameSize - 1] = '\0';
    path[kSdkPathSize - 1] = '\0';
}

void SdkGetSystemPath(char* path)
{
    if (!path)
        return;
    // Leaves an empty string when the role is unbound.
    path[0] = '\0';
    auto fn = VK_BOUND(GetSystemPath);
    if (!fn)
        return;
    fn(path);
    path[kSdkPathSize - 1] = '\0';
}

void SdkDebugString(const char* text)
{
    // The simulator appends the text to its log without a line break, so text must bring its own.
    if (text)
        VK_CALL(DebugString, text);
}
