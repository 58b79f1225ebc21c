/*
 * Writes the finished line to standard error as it stands, adding no line break.
 */
#include "DebugOutput.h"

#include <cstdio>

void WriteDebugOutput(const char* line)
{
    std::fputs(line, stderr);
}
