/*
 * Keeps a single table of SDK function addresses, indexed by role, which Bind fills by turning
 * each role into a name and the name into an address, with null where either step fails.
 */
#include "SdkBinder.h"

#include "SdkLookup.h"
#include "SdkNames.h"

#include <cstdio>
#include <cstring>

namespace {
SdkBinder g_binder;
}

void SdkBinder::UnbindAll()
{
    for (void*& entry : m_entries)
        entry = nullptr;
}

int SdkBinder::BoundCount() const
{
    int bound = 0;
    for (void* entry : m_entries)
        bound += entry ? 1 : 0;
    return bound;
}

int SdkBinder::Bind()
{
    // Clears first, so a role not found on a repeat call doesn't keep its earlier address.
    UnbindAll();
    char name[SdkNames::kMaxName];
    for (int role = 0; role < kSdkRoleCount; ++role) {
        if (SdkNames::EntryName(static_cast<SdkRole>(role), name))
            m_entries[role] = SdkLookupSymbol(name);
        std::memset(name, 0, sizeof name);
    }
    return BoundCount();
}

SdkBinder& Binder()
{
    return g_binder;
}

int BindSdk()
{
    return Binder().Bind();
}

void ReportNoSdk(const char* plugin)
{
    std::printf("%s: the simulator's SDK functions were not found in this process; not starting\n", plugin);
    std::fflush(stdout);
}
