#include "SdkBinder.h"

#include "SdkNames.h"

#include <cstring>
#include <dlfcn.h>

namespace {
SdkBinder g_binder;
}

void SdkBinder::UnbindAll()
{
    for (void*& entry : m_entries)
        entry = nullptr;
}

int SdkBinder::Bind()
{
    UnbindAll();
    void* libraries[SdkNames::kLibraryCount] = {};
    char name[SdkNames::kMaxName];
    for (int i = 0; i < SdkNames::kLibraryCount; ++i) {
        if (SdkNames::LibraryName(i, name))
            libraries[i] = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
        std::memset(name, 0, sizeof name);
    }
    int bound = 0;
    for (int role = 0; role < kSdkRoleCount; ++role) {
        const int library = SdkNames::EntryName(static_cast<SdkRole>(role), name);
        if (library >= 0 && libraries[library])
            m_entries[role] = dlsym(libraries[library], name);
        std::memset(name, 0, sizeof name);
        if (m_entries[role])
            ++bound;
    }
    // The handles stay open for the plug-in's life: the addresses point into them.
    return bound;
}

SdkBinder& Binder() { return g_binder; }

int BindSdk() { return Binder().Bind(); }
