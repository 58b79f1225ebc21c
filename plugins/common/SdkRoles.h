/*
 * Defines the SDK roles once, as rows of a macro table, and expands that table into an enum, a
 * count and a set of pointer types. SdkNames.cpp expands the same rows into its name table, so a
 * role's number, name and type stay in step without being matched by hand. At run time the number
 * selects a name, the name is looked up, and the address found is stored under the same number. A
 * caller then has to cast that address to the SdkEntry type of the same role. To add a function,
 * add one row; the expansions follow.
 */
#pragma once
#include "xplm/Xplm.h"

// Every SDK function the plug-ins use: the role's name and the published
// function behind it. The binder holds one address per role; the name table
// holds each function's name scrambled; the wrappers in Sdk.h call through
// pointers of exactly the published function's type.
#define VK_SDK_ROLES(X)                                                                                      \
    X(ElapsedTime, XPLMGetElapsedTime)                                                                       \
    X(RegisterFlightLoop, XPLMRegisterFlightLoopCallback)                                                    \
    X(UnregisterFlightLoop, XPLMUnregisterFlightLoopCallback)                                                \
    X(FindDataRef, XPLMFindDataRef)                                                                          \
    X(CanWriteDataRef, XPLMCanWriteDataRef)                                                                  \
    X(GetDataRefTypes, XPLMGetDataRefTypes)                                                                  \
    X(GetInt, XPLMGetDatai)                                                                                  \
    X(SetInt, XPLMSetDatai)                                                                                  \
    X(GetFloat, XPLMGetDataf)                                                                                \
    X(SetFloat, XPLMSetDataf)                                                                                \
    X(GetDouble, XPLMGetDatad)                                                                               \
    X(SetDouble, XPLMSetDatad)                                                                               \
    X(GetIntArray, XPLMGetDatavi)                                                                            \
    X(SetIntArray, XPLMSetDatavi)                                                                            \
    X(GetFloatArray, XPLMGetDatavf)                                                                          \
    X(SetFloatArray, XPLMSetDatavf)                                                                          \
    X(GetBytes, XPLMGetDatab)                                                                                \
    X(LocalToWorld, XPLMLocalToWorld)                                                                        \
    X(WorldToLocal, XPLMWorldToLocal)                                                                        \
    X(RegisterHotKey, XPLMRegisterHotKey)                                                                    \
    X(UnregisterHotKey, XPLMUnregisterHotKey)                                                                \
    X(CommandButtonPress, XPLMCommandButtonPress)                                                            \
    X(CommandButtonRelease, XPLMCommandButtonRelease)                                                        \
    X(FindCommand, XPLMFindCommand)                                                                          \
    X(CommandOnce, XPLMCommandOnce)                                                                          \
    X(TakeCamera, XPLMControlCamera)                                                                         \
    X(ReleaseCamera, XPLMDontControlCamera)                                                                  \
    X(IsCameraControlled, XPLMIsCameraBeingControlled)                                                       \
    X(ReadCameraPosition, XPLMReadCameraPosition)                                                            \
    X(RegisterDrawCallback, XPLMRegisterDrawCallback)                                                        \
    X(UnregisterDrawCallback, XPLMUnregisterDrawCallback)                                                    \
    X(SetGraphicsState, XPLMSetGraphicsState)                                                                \
    X(GenerateTextureNumbers, XPLMGenerateTextureNumbers)                                                    \
    X(BindTexture2d, XPLMBindTexture2d)                                                                      \
    X(LoadObject, XPLMLoadObject)                                                                            \
    X(UnloadObject, XPLMUnloadObject)                                                                        \
    X(CreateInstance, XPLMCreateInstance)                                                                    \
    X(DestroyInstance, XPLMDestroyInstance)                                                                  \
    X(InstanceSetPosition, XPLMInstanceSetPosition)                                                          \
    X(CreateWindow, XPLMCreateWindow)                                                                        \
    X(DestroyWindow, XPLMDestroyWindow)                                                                      \
    X(SetWindowGeometry, XPLMSetWindowGeometry)                                                              \
    X(DrawTranslucentBox, XPLMDrawTranslucentDarkBox)                                                        \
    X(DrawText, XPLMDrawString)                                                                              \
    X(GetScreenSize, XPLMGetScreenSize)                                                                      \
    X(GetVersions, XPLMGetVersions)                                                                          \
    X(GetAircraftModel, XPLMGetNthAircraftModel)                                                             \
    X(GetSystemPath, XPLMGetSystemPath)                                                                      \
    X(DebugString, XPLMDebugString)

// Numbers follow the row order from 0: ElapsedTime is 0, RegisterFlightLoop 1, FindDataRef 3 and
// GetInt 6. A row inserted in the middle shifts the ones after it, which is harmless to the tables
// built from the same list but not to a number stored elsewhere. The binder uses the value
// directly as an array index, so no row may be given a value of its own.
enum class SdkRole : int {
// Takes only the first column; the published name plays no part in the numbering.
#define VK_SDK_ROLE_ENUM(role, function) role,
    // Each row expands to a name and a comma, which is why Count can follow directly as the last
    // enumerator.
    VK_SDK_ROLES(VK_SDK_ROLE_ENUM)
#undef VK_SDK_ROLE_ENUM
        Count
};

// Count comes after the last row and so equals the number of rows: 49 rows use indices 0 to 48.
// This sizes both the binder's address array and the name table, and EntryName rejects an index of
// 49 or more. Count itself is therefore not a role and must not be passed to Address or Unbind,
// which index without a check.
constexpr int kSdkRoleCount = static_cast<int>(SdkRole::Count);

// The pointer type of each role: the published function's own type.
namespace SdkEntry {
// The operand of decltype is not evaluated, so naming the function here takes its type without
// creating a reference the linker would have to resolve. ElapsedTime, for example, becomes the
// type of a pointer to XPLMGetElapsedTime. A function that Xplm.h does not declare stops the build
// at this point, whereas the name table merely turns the word into text and would accept it.
#define VK_SDK_ROLE_TYPE(role, function) using role = decltype(&function);
// These aliases share their spelling with the enumerators but don't clash, since SdkRole is a
// scoped enum and the aliases live in SdkEntry.
VK_SDK_ROLES(VK_SDK_ROLE_TYPE)
#undef VK_SDK_ROLE_TYPE
}  // namespace SdkEntry
