#pragma once

// One entry per SDK operation the plug-ins use. The binder holds one address
// per role; the scrambled name table holds the entry-point name of each role.
enum class SdkRole : int {
    ElapsedTime,
    RegisterFlightLoop,
    UnregisterFlightLoop,
    FindDataRef,
    GetInt,
    SetInt,
    GetFloat,
    SetFloat,
    GetDouble,
    SetDouble,
    GetFloatArray,
    SetFloatArray,
    LocalToWorld,
    WorldToLocal,
    RegisterHotKey,
    UnregisterHotKey,
    CommandButtonPress,
    CommandButtonRelease,
    TakeCamera,
    ReleaseCamera,
    RegisterDrawCallback,
    UnregisterDrawCallback,
    SetGraphicsState,
    CreateWindow,
    DestroyWindow,
    SetWindowGeometry,
    DrawTranslucentBox,
    DrawText,
    GetVersions,
    GetScreenSize,
    GetAircraftPath,
    Count
};

constexpr int kSdkRoleCount = static_cast<int>(SdkRole::Count);
