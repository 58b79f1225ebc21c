#pragma once
#include <cstdarg>
#include <cstddef>

constexpr int kDebugLineMax = 511;  // characters kept before the line break

// Formats a trace line: at most 511 characters, trailing white space removed,
// then exactly one CR LF. out must hold kDebugLineMax + 3 bytes. Returns its length.
int FormatDebugLine(char* out, const char* format, va_list args);

// printf-style trace line to the debug output (WriteDebugOutput) unless a sink is set.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where DebugPrint's lines go; null restores the debug output.
typedef void (*DebugSink)(const char* line);
void SetDebugSink(DebugSink sink);
