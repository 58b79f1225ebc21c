#pragma once
// Bytes from a string of hex digit pairs, for known-answer and key tables.
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> hex(const std::string& s)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    return out;
}
