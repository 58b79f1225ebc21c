#pragma once
#include "SdkRole.h"

// Holds the address of every SDK operation, found at run time by name in the
// simulator's SDK libraries. Unfound operations stay null; the wrappers in
// Sdk.h then do nothing and yield 0.
class SdkBinder {
public:
    constexpr SdkBinder() : m_entries{} {}

    // Loads the SDK libraries and looks up every role. Returns the number of
    // roles bound (0 when no library could be opened). May be called again.
    int Bind();

    void* Address(SdkRole role) const { return m_entries[static_cast<int>(role)]; }
    bool IsBound(SdkRole role) const { return Address(role) != nullptr; }

    // Forgets one role (tests use it to check the unbound path) or all of them.
    void Unbind(SdkRole role) { m_entries[static_cast<int>(role)] = nullptr; }
    void UnbindAll();

private:
    void* m_entries[kSdkRoleCount];
};

// The binder of this plug-in library (constant-initialised, so usable from any
// static initialiser).
SdkBinder& Binder();

// Binds every SDK operation; called first thing in XPluginStart. Returns the
// number of roles bound.
int BindSdk();
