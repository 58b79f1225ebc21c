#pragma once
#include "ScrambledText.h"
#include "SdkRoles.h"

#include <cstddef>

// The published SDK function names (and the Windows SDK library's name), held
// scrambled so that they are not plain text in the plug-in binaries. The same
// table is in every plug-in.
namespace SdkNames {

constexpr size_t kMaxName = 64;

// Unscrambles the function name of role into out (kMaxName bytes); false for an unknown role.
bool EntryName(SdkRole role, char* out);

// The library that holds the SDK functions on Windows, already loaded by the simulator.
bool WindowsLibraryName(char* out);

using Scramble::KeyAt;

}  // namespace SdkNames
