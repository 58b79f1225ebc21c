#pragma once
#include "ScrambledText.h"
#include "SdkRole.h"

#include <cstddef>

// The SDK library and entry-point names, held scrambled so that they are not
// plain text in the plug-in binaries. The same table is in every plug-in.
namespace SdkNames {

constexpr int kLibraryCount = 2;
constexpr size_t kMaxName = 64;

// Unscrambles the name of library index (0..kLibraryCount-1) into out
// (kMaxName bytes). Returns false for an unknown index.
bool LibraryName(int index, char* out);

// Unscrambles the entry-point name of role into out; returns its library index, or -1.
int EntryName(SdkRole role, char* out);

// The scrambling itself, exposed for the table and its test.
using Scramble::KeyAt;

} // namespace SdkNames
