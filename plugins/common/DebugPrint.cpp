/*
 * Turns a printf-style call into one finished line in a stack buffer, then passes it to the
 * function held in g_sink or, while that is null, to WriteDebugOutput.
 */
#include "DebugPrint.h"

#include "DebugOutput.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<DebugSink> g_sink{nullptr};
}

int FormatDebugLine(char* out, const char* format, va_list args)
{
    int length = std::vsnprintf(out, kDebugLineMax + 1, format, args);
    if (length < 0)
        length = 0;
    // vsnprintf returns the uncut length: a 600-character text gives 600 although out holds only
    // 511.
    if (length > kDebugLineMax)
        length = kDebugLineMax;
    while (length > 0 && std::isspace(static_cast<unsigned char>(out[length - 1])))
        --length;
    // At most 511 characters, CR, LF and NUL: 514 bytes, which is kDebugLineMax + 3.
    out[length++] = '\r';
    out[length++] = '\n';
    out[length] = '\0';
    return length;
}

void DebugPrint(const char* format, ...)
{
    char line[kDebugLineMax + 3];
    va_list args;
    va_start(args, format);
    FormatDebugLine(line, format, args);
    va_end(args);
    // Loaded once, so a concurrent SetDebugSink(nullptr) cannot make the tested pointer null
    // before the call.
    if (DebugSink sink = g_sink.load())
        sink(line);
    else
        WriteDebugOutput(line);
}

void SetDebugSink(DebugSink sink)
{
    g_sink.store(sink);
}
