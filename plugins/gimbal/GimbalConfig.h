#pragma once
// Settings of "GimbalSimu.cfg", read once at plug-in start.

#include "SocketApi.h"

#include <cstdint>

struct GimbalConfig
{
    static constexpr const char* kFileName = "GimbalSimu.cfg";

    uint16_t thisPort = 0;
    char trackerIp[80] = {};
    uint16_t trackerPort = 0;
    char seekerIp[80] = {};
    uint16_t seekerPort = 0;
    uint8_t isTarget = 0;   // image position from the simulated target instead of the tracker board
    uint8_t isIntegra = 0;  // integral term in the image-tracking law

    // Where tracker commands and the gimbal status go (MakeAddress of host and port).
    sockaddr_in trackerDestination{};
    sockaddr_in statusDestination{};

    // Reads the keys in their fixed order and forms the two destinations; 0
    // when read, -1 when the file cannot be opened (values then stay 0 or empty).
    int Read(const char* fileName = kFileName);
};
