#pragma once

#include <cstdint>

// A navigation report's packed date and time: bits 31..26 year - 2010,
// 25..22 month, 21..17 day, 16..12 hour, 11..6 minute, 5..0 second.
struct GpsTime
{
    int year = 2010;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static GpsTime unpack(uint32_t packed);
    uint32_t pack() const;
};
