/*
 * Hands the finished line unchanged to the Windows debugger output.
 */
#include "DebugOutput.h"

#include <windows.h>

void WriteDebugOutput(const char* line)
{
    OutputDebugStringA(line);
}
