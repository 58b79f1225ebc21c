/*
 * Wraps the dl calls behind untyped handles, so that plug-in libraries can be opened, searched and
 * closed.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>

namespace simhost {
namespace ModuleLoader {

void* Load(const std::string& path, std::string* error)
{
    // RTLD_NOW makes unresolved symbols fail here, with a reason, instead of at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error)
        *error = dlerror();
    return module;
}

void* Find(void* module, const char* name)
{
    return dlsym(module, name);
}

void Unload(void* module)
{
    dlclose(module);
}

std::string LibraryDefining(const char* function)
{
    Dl_info info{};
    void* address = dlsym(RTLD_DEFAULT, function);
    return address && dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

}  // namespace ModuleLoader
}  // namespace simhost
