#pragma once
#include "SdkBinder.h"
#include "SdkTypes.h"

// One thin wrapper per SDK role. Each calls the bound operation; when the
// operation is not bound it does nothing and yields 0 (outputs are set to 0).
// Call them from the simulator's main thread only.

// Seconds since the simulator started.
float SdkElapsedTime();

// interval: > 0 seconds, < 0 frames (-1.0 = every frame).
void SdkRegisterFlightLoop(VkFlightLoopFn callback, float interval, void* ref);
void SdkUnregisterFlightLoop(VkFlightLoopFn callback, void* ref);

// Handle of the data reference with this full name, 0 when there is none.
VkDataRef SdkFindDataRef(const char* name);
int SdkGetInt(VkDataRef ref);
void SdkSetInt(VkDataRef ref, int value);
float SdkGetFloat(VkDataRef ref);
void SdkSetFloat(VkDataRef ref, float value);
double SdkGetDouble(VkDataRef ref);
void SdkSetDouble(VkDataRef ref, double value);
// Copies entries [offset, offset + count) into values; returns how many were
// copied. With values null it returns the array's size.
int SdkGetFloatArray(VkDataRef ref, float* values, int offset, int count);
void SdkSetFloatArray(VkDataRef ref, const float* values, int offset, int count);

// Local metres (x east, y up, z south around the simulator's reference
// point) to latitude, longitude (degrees) and elevation (metres), and back.
void SdkLocalToWorld(double x, double y, double z, double* latitude, double* longitude, double* elevation);
void SdkWorldToLocal(double latitude, double longitude, double elevation, double* x, double* y, double* z);

// virtualKey as the simulator's key codes (119 = F8); flags from kVkKey*.
VkHotKeyId SdkRegisterHotKey(int virtualKey, int flags, const char* description, VkHotKeyFn handler, void* ref);
void SdkUnregisterHotKey(VkHotKeyId hotKey);

// Joystick command buttons (44 selects free view 1).
void SdkCommandButtonPress(int button);
void SdkCommandButtonRelease(int button);

// mode: kVkCameraUntilViewChanges or kVkCameraForever.
void SdkTakeCamera(int mode, VkCameraFn callback, void* ref);
void SdkReleaseCamera();

// before: 1 = before the simulator's own drawing of that phase, 0 = after.
int SdkRegisterDrawCallback(VkDrawFn callback, int phase, int before, void* ref);
int SdkUnregisterDrawCallback(VkDrawFn callback, int phase, int before, void* ref);

void SdkSetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                         int depthTesting, int depthWriting);

// Window coordinates are screen pixels, origin bottom left (top > bottom).
VkWindowId SdkCreateWindow(int left, int top, int right, int bottom, int visible, VkWindowDrawFn draw,
                           VkWindowKeyFn key, VkWindowMouseFn mouse, void* ref);
void SdkDestroyWindow(VkWindowId window);
void SdkSetWindowGeometry(VkWindowId window, int left, int top, int right, int bottom);
void SdkDrawTranslucentBox(int left, int top, int right, int bottom);
// rgb: three floats 0..1.
void SdkDrawText(const float* rgb, int x, int y, const char* text);

void SdkGetVersions(int* simulatorVersion, int* sdkVersion, int* hostId);
void SdkGetScreenSize(int* width, int* height);

// Folder of the loaded aircraft, ending in '/', copied into path (NUL-terminated,
// cut to size). Returns the full length, 0 when unknown.
int SdkGetAircraftPath(char* path, int size);
