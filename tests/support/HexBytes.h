#pragma once
// Bytes written out by hand in tests: "AB 0E 05 ..." (whitespace between pairs).

#include <cstdint>
#include <cstdio>
#include <vector>

inline std::vector<uint8_t> hexBytes(const char* text)
{
    std::vector<uint8_t> out;
    unsigned v = 0;
    int n = 0;
    while (std::sscanf(text, " %2x%n", &v, &n) == 1) {
        out.push_back(uint8_t(v));
        text += n;
    }
    return out;
}
