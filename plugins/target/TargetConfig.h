#pragma once
// Settings of "TargetSimu.cfg", read once at plug-in start.

#include <cstdint>

struct TargetConfig
{
    static constexpr const char* kFileName = "TargetSimu.cfg";

    // How the target is drawn (DispMode).
    enum DispMode : uint16_t { kUprightSquare = 1, kFlatSquare = 2, kModel = 3 };

    char gcsIp[80] = {};
    uint16_t gcsPort = 0;
    uint16_t thisPort = 0;
    char otherIp[80] = {};
    uint16_t otherPort = 0;
    uint16_t dispMode = 0;
    uint16_t dispSize = 0;

    // Reads the keys in their fixed order; 0 when read, -1 when the file
    // cannot be opened (every value then stays 0 or empty).
    int Read(const char* fileName = kFileName);
};
