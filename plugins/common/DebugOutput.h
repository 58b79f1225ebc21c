#pragma once

// The platform's debug output for one finished trace line: the debugger
// output on Windows (OutputDebugStringA), standard error elsewhere.
void WriteDebugOutput(const char* line);
