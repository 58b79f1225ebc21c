#pragma once
#include "SdkRoles.h"

// Holds the address of every SDK function, found at run time by its published
// name. Unfound functions stay null; the wrappers in Sdk.h then do nothing and
// yield 0.
class SdkBinder
{
public:
    constexpr SdkBinder()
        : m_entries{}
    {
    }

    // Looks up every role. Returns the number of roles bound (0: no SDK in
    // this process). May be called again.
    int Bind();

    void* Address(SdkRole role) const { return m_entries[static_cast<int>(role)]; }
    bool IsBound(SdkRole role) const { return Address(role) != nullptr; }
    int BoundCount() const;

    // Forgets one role (tests use it to check the unbound path) or all of them.
    void Unbind(SdkRole role) { m_entries[static_cast<int>(role)] = nullptr; }
    void UnbindAll();

private:
    void* m_entries[kSdkRoleCount];
};

// The binder of this plug-in library (constant-initialised, so usable from any
// static initialiser).
SdkBinder& Binder();

// Binds every SDK function; called first thing in XPluginStart. Returns the
// number of roles bound.
int BindSdk();

// The one line a plug-in prints when it finds no SDK and refuses to start.
void ReportNoSdk(const char* plugin);
