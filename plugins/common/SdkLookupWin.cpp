#include "SdkLookup.h"

#include "SdkNames.h"

#include <cstring>
#include <windows.h>

// The simulator has loaded its SDK library before any plug-in starts; the
// functions are looked up there instead of through its import library, so
// their names stay scrambled in the plug-in.
void* SdkLookupSymbol(const char* name)
{
    if (!name)
        return nullptr;
    char library[SdkNames::kMaxName];
    HMODULE module = SdkNames::WindowsLibraryName(library) ? GetModuleHandleA(library) : nullptr;
    std::memset(library, 0, sizeof library);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}
