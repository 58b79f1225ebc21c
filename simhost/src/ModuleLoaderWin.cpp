/*
 * Wraps the Win32 library calls behind untyped handles, so that plug-in libraries can be opened,
 * searched and closed.
 */
#include "ModuleLoader.h"

#include <windows.h>

namespace simhost {
namespace ModuleLoader {

void* Load(const std::string& path, std::string* error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module && error)
        *error = "LoadLibrary error " + std::to_string(GetLastError());
    return module;
}

void* Find(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void Unload(void* module)
{
    FreeLibrary(static_cast<HMODULE>(module));
}

std::string LibraryDefining(const char* function)
{
    // GetModuleHandleA finds only a library already in the process and loads nothing, so the
    // result is empty until something has brought it in.
    HMODULE gl = GetModuleHandleA("opengl32.dll");
    char path[MAX_PATH] = "";
    if (!gl || !GetProcAddress(gl, function) || !GetModuleFileNameA(gl, path, sizeof path))
        return "";
    return path;
}

}  // namespace ModuleLoader
}  // namespace simhost
