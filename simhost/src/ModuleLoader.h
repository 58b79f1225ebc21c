#pragma once
#include <string>

namespace simhost {

// Loading a plug-in library and finding its entry points: dlopen on POSIX
// (local scope, so two plug-ins' own symbols never meet), LoadLibrary on Windows.
namespace ModuleLoader {

// The loaded library, or null with error set to the loader's reason.
void* Load(const std::string& path, std::string* error);
void* Find(void* module, const char* name);
void Unload(void* module);

} // namespace ModuleLoader
} // namespace simhost
