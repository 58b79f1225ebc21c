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

// The file of the library whose function of this name the plug-ins' calls
// reach (POSIX: the process's global scope; Windows: the system GL library,
// which every plug-in imports by name); empty when there is none.
std::string LibraryDefining(const char* function);

}  // namespace ModuleLoader
}  // namespace simhost
