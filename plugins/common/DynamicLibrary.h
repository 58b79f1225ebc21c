#pragma once

// Run-time lookup in a shared library: LoadLibrary/GetProcAddress on Windows,
// dlopen/dlsym elsewhere.
namespace DynamicLibrary {

// The library of this name, taken from the process when it is already loaded
// there, else loaded now; null when neither works. The handle is never released.
void* Open(const char* name);

// The address of an exported function of library; null when it has none.
void* Find(void* library, const char* symbol);

} // namespace DynamicLibrary
