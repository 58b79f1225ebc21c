/*
 * Gives SDK operations function-pointer types, built on the opaque handles and callback types of
 * SdkTypes.h, so that an address held as a plain void pointer can be cast to a callable signature.
 */
#pragma once
#include "SdkTypes.h"

// Signatures of the SDK layer's exported operations, one per SdkRole. The
// simulator's SDK layer implements exactly these; the wrappers call through them.
namespace SdkEntry {
typedef float (*ElapsedTime)();
typedef void (*RegisterFlightLoop)(VkFlightLoopFn, float interval, void* ref);
// RegisterFlightLoop hands back no id, so the loop to remove is identified by its function and
// ref.
typedef void (*UnregisterFlightLoop)(VkFlightLoopFn, void* ref);
typedef VkDataRef (*FindDataRef)(const char* name);
typedef int (*GetInt)(VkDataRef);
typedef void (*SetInt)(VkDataRef, int);
typedef float (*GetFloat)(VkDataRef);
typedef void (*SetFloat)(VkDataRef, float);
typedef double (*GetDouble)(VkDataRef);
typedef void (*SetDouble)(VkDataRef, double);
typedef int (*GetFloatArray)(VkDataRef, float* values, int offset, int count);
typedef void (*SetFloatArray)(VkDataRef, const float* values, int offset, int count);
// Elevation, the third world value, corresponds to y, the second local one, because local axes run
// x east, y up, z south.
typedef void (*LocalToWorld)(double x, double y, double z, double* latitude, double* longitude, double* elevation);
typedef void (*WorldToLocal)(double latitude, double longitude, double elevation, double* x, double* y, double* z);
typedef VkHotKeyId (*RegisterHotKey)(int virtualKey, int flags, const char* description, VkHotKeyFn, void* ref);
typedef void (*UnregisterHotKey)(VkHotKeyId);
typedef void (*CommandButtonPress)(int button);
typedef void (*CommandButtonRelease)(int button);
// The callback's result decides from frame to frame whether control continues; 1 keeps it.
typedef void (*TakeCamera)(int mode, VkCameraFn, void* ref);
typedef void (*ReleaseCamera)();
typedef int (*RegisterDrawCallback)(VkDrawFn, int phase, int before, void* ref);
typedef int (*UnregisterDrawCallback)(VkDrawFn, int phase, int before, void* ref);
typedef void (*SetGraphicsState)(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                                 int depthTesting, int depthWriting);
// Edges go left, top, right, bottom in pixels from the bottom left, so top exceeds bottom: a 200
// by 100 window in that corner is 0, 100, 200, 0.
typedef VkWindowId (*CreateWindow)(int left, int top, int right, int bottom, int visible, VkWindowDrawFn,
                                   VkWindowKeyFn, VkWindowMouseFn, void* ref);
typedef void (*DestroyWindow)(VkWindowId);
typedef void (*SetWindowGeometry)(VkWindowId, int left, int top, int right, int bottom);
typedef void (*DrawTranslucentBox)(int left, int top, int right, int bottom);
typedef void (*DrawText)(const float* rgb, int x, int y, const char* text);
typedef void (*GetVersions)(int* simulatorVersion, int* sdkVersion, int* hostId);
typedef void (*GetScreenSize)(int* width, int* height);
typedef int (*GetAircraftPath)(char* path, int size);
} // namespace SdkEntry
