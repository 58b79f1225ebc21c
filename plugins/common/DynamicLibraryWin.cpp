/*
 * Finds libraries and their functions through the Windows module calls.
 */
#include "DynamicLibrary.h"

#include <windows.h>

namespace DynamicLibrary {

void* Open(const char* name)
{
    // GetModuleHandleA does not raise the module's reference count, while LoadLibraryA does.
    HMODULE loaded = GetModuleHandleA(name);
    return loaded ? loaded : LoadLibraryA(name);
}

void* Find(void* library, const char* symbol)
{
    if (!library)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

} // namespace DynamicLibrary
