/*
 * Turns a broken parser rule into an abort, because libFuzzer recognises a failing input by the
 * crash.
 */
#include "ParserFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string error = checkParserOnInput(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "parser check failed: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
