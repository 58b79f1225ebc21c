/*
 * Packs a date and time into 32 bits and back through one table of shifts and masks, so both
 * directions share a layout. Neither direction checks ranges: a month of 15 passes through.
 */
#include "GpsTime.h"

namespace {

constexpr int kBaseYear = 2010;

struct Field
{
    int shift;
    uint32_t mask;
};

constexpr Field kYear{26, 0x3F};
constexpr Field kMonth{22, 0x0F};
constexpr Field kDay{17, 0x1F};
constexpr Field kHour{12, 0x1F};
constexpr Field kMinute{6, 0x3F};
constexpr Field kSecond{0, 0x3F};

int take(uint32_t packed, Field f)
{
    return static_cast<int>((packed >> f.shift) & f.mask);
}

uint32_t place(int value, Field f)
{
    // The mask keeps an oversized value out of the neighbouring fields: year 2074 gives 64, which
    // wraps to 0 and reads back as 2010.
    return (static_cast<uint32_t>(value) & f.mask) << f.shift;
}

}  // namespace

GpsTime GpsTime::unpack(uint32_t packed)
{
    GpsTime t;
    t.year = kBaseYear + take(packed, kYear);
    t.month = take(packed, kMonth);
    t.day = take(packed, kDay);
    t.hour = take(packed, kHour);
    t.minute = take(packed, kMinute);
    t.second = take(packed, kSecond);
    return t;
}

uint32_t GpsTime::pack() const
{
    return place(year - kBaseYear, kYear) | place(month, kMonth) | place(day, kDay) | place(hour, kHour) |
           place(minute, kMinute) | place(second, kSecond);
}
