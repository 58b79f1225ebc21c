/*
 * Finds libraries and their functions through dlopen and dlsym.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace DynamicLibrary {

void* Open(const char* name)
{
    // RTLD_NOLOAD loads nothing; it yields a handle only when the library is already resident.
    void* loaded = dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    return loaded ? loaded : dlopen(name, RTLD_NOW | RTLD_GLOBAL);
}

void* Find(void* library, const char* symbol) { return library ? dlsym(library, symbol) : nullptr; }

} // namespace DynamicLibrary
