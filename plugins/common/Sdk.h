#pragma once
#include "SdkBinder.h"
#include "xplm/Xplm.h"

// One thin wrapper per SDK role, with the published function's parameters.
// Each calls the bound function; when it is not bound it does nothing and
// yields 0 (outputs are set to 0). Call them from the simulator's main thread only.

float SdkElapsedTime();
void SdkRegisterFlightLoop(XPLMFlightLoop_f callback, float interval, void* ref);
void SdkUnregisterFlightLoop(XPLMFlightLoop_f callback, void* ref);

// Data references. A null handle reads as 0 and ignores writes.
XPLMDataRef SdkFindDataRef(const char* name);
int SdkCanWriteDataRef(XPLMDataRef ref);
XPLMDataTypeID SdkGetDataRefTypes(XPLMDataRef ref);
int SdkGetInt(XPLMDataRef ref);
void SdkSetInt(XPLMDataRef ref, int value);
float SdkGetFloat(XPLMDataRef ref);
void SdkSetFloat(XPLMDataRef ref, float value);
double SdkGetDouble(XPLMDataRef ref);
void SdkSetDouble(XPLMDataRef ref, double value);
// Copies up to max entries from offset into values and returns how many were
// copied; with values null returns the array's size.
int SdkGetIntArray(XPLMDataRef ref, int* values, int offset, int max);
void SdkSetIntArray(XPLMDataRef ref, const int* values, int offset, int count);
int SdkGetFloatArray(XPLMDataRef ref, float* values, int offset, int max);
void SdkSetFloatArray(XPLMDataRef ref, const float* values, int offset, int count);
int SdkGetBytes(XPLMDataRef ref, void* out, int offset, int maxBytes);

void SdkLocalToWorld(double x, double y, double z, double* latitude, double* longitude, double* elevation);
void SdkWorldToLocal(double latitude, double longitude, double elevation, double* x, double* y, double* z);

XPLMHotKeyID SdkRegisterHotKey(char virtualKey, XPLMKeyFlags flags, const char* description,
                               XPLMHotKey_f handler, void* ref);
void SdkUnregisterHotKey(XPLMHotKeyID hotKey);

void SdkCommandButtonPress(XPLMCommandButtonID button);
void SdkCommandButtonRelease(XPLMCommandButtonID button);
XPLMCommandRef SdkFindCommand(const char* name);
void SdkCommandOnce(XPLMCommandRef command);

void SdkTakeCamera(XPLMCameraControlDuration mode, XPLMCameraControl_f callback, void* ref);
void SdkReleaseCamera();
int SdkIsCameraControlled(XPLMCameraControlDuration* mode);
void SdkReadCameraPosition(XPLMCameraPosition_t* position);

int SdkRegisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int before, void* ref);
int SdkUnregisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int before, void* ref);
void SdkSetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                         int depthTesting, int depthWriting);
void SdkGenerateTextureNumbers(int* ids, int count);
void SdkBindTexture2d(int texture, int unit);

// Objects and their instances; null handles are ignored.
XPLMObjectRef SdkLoadObject(const char* path);
void SdkUnloadObject(XPLMObjectRef object);
XPLMInstanceRef SdkCreateInstance(XPLMObjectRef object, const char** datarefs);
void SdkDestroyInstance(XPLMInstanceRef instance);
void SdkInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* position, const float* data);

XPLMWindowID SdkCreateWindow(int left, int top, int right, int bottom, int visible, XPLMDrawWindow_f draw,
                             XPLMHandleKey_f key, XPLMHandleMouseClick_f mouse, void* ref);
void SdkDestroyWindow(XPLMWindowID window);
void SdkSetWindowGeometry(XPLMWindowID window, int left, int top, int right, int bottom);
void SdkDrawTranslucentBox(int left, int top, int right, int bottom);
// rgb: three floats 0..1; wrapWidth may be null.
void SdkDrawText(const float* rgb, int x, int y, const char* text, int* wrapWidth = nullptr,
                 XPLMFontID font = xplmFont_Basic);
void SdkGetScreenSize(int* width, int* height);

void SdkGetVersions(int* simulatorVersion, int* sdkVersion, XPLMHostApplicationID* hostId);
// fileName: at least kSdkFileNameSize bytes, path: at least kSdkPathSize.
constexpr int kSdkFileNameSize = 256;
constexpr int kSdkPathSize = 512;
void SdkGetAircraftModel(int index, char* fileName, char* path);
void SdkGetSystemPath(char* path);
void SdkDebugString(const char* text);
