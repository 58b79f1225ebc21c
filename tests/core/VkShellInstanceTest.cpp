/*
 * Checks the settings of a process-wide shell object, the packing of a 32-bit time and the scaling
 * of navigation and gimbal values. The tests that read or write the shell's fields share the
 * single object that instance() returns. The last test writes to it and does not reset it, so the
 * test that expects zeros must run earlier in the same process, as the definition order gives.
 */
#include "GpsTime.h"
#include "VkShellInstance.h"

#include <gtest/gtest.h>

namespace {

TEST(VkShellInstance, EditionSettings)
{
    const VkShellInstance& shell = VkShellInstance::instance();
    EXPECT_EQ(&shell, &VkShellInstance::instance());
#if EXPECT_FULL_EDITION
    EXPECT_TRUE(shell.gimbalSupport);
    EXPECT_EQ(shell.requiredDevices, 14u);
    EXPECT_TRUE(shell.isDetectionComplete(14));
    EXPECT_FALSE(shell.isDetectionComplete(2));
    EXPECT_FALSE(shell.isDetectionComplete(6));
#else
    EXPECT_FALSE(shell.gimbalSupport);
    EXPECT_EQ(shell.requiredDevices, 2u);
    EXPECT_TRUE(shell.isDetectionComplete(2));
    // 14 contains the bit of 2 and is still refused, so detection is complete on equality, not
    // when the required bits are merely included.
    EXPECT_FALSE(shell.isDetectionComplete(14));
    EXPECT_FALSE(shell.isDetectionComplete(0));
#endif
}

TEST(VkShellInstance, StartsAtZeroAndTheZeroTimeIsYear2010)
{
    const VkShellInstance& shell = VkShellInstance::instance();
    EXPECT_EQ(shell.gpsTime, 0u);
    EXPECT_EQ(shell.latitude, 0.0);
    EXPECT_EQ(shell.longitude, 0.0);
    EXPECT_EQ(shell.altitude, 0.0f);
    EXPECT_EQ(shell.gimbalAngle1, 0.0f);
    EXPECT_EQ(shell.gimbalAngle2, 0.0f);
    const GpsTime t = GpsTime::unpack(shell.gpsTime);
    EXPECT_EQ(t.year, 2010);
    EXPECT_EQ(t.month + t.day + t.hour + t.minute + t.second, 0);
}

struct TimeCase
{
    uint32_t packed;
    int year, month, day, hour, minute, second;
};

class GpsTimeDecoding : public ::testing::TestWithParam<TimeCase>
{};

TEST_P(GpsTimeDecoding, FieldsComeFromTheirBits)
{
    const TimeCase& c = GetParam();
    const GpsTime t = GpsTime::unpack(c.packed);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.pack(), c.packed);
}

constexpr uint32_t packed(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s)
{
    // Six bits each for year, minute and second, four for month, five each for day and hour.
    // Nothing is masked, so an oversized value would run into the field above. The year counts
    // from 2010: packed(9, 3, 4, 5, 41, 15) unpacks to 2019-03-04 05:41:15.
    return y << 26 | mo << 22 | d << 17 | h << 12 | mi << 6 | s;
}

INSTANTIATE_TEST_SUITE_P(Table, GpsTimeDecoding,
                         ::testing::Values(TimeCase{0, 2010, 0, 0, 0, 0, 0},
                                           TimeCase{packed(9, 3, 4, 5, 41, 15), 2019, 3, 4, 5, 41, 15},
                                           TimeCase{0x24917A4Fu, 2019, 2, 8, 23, 41, 15},
                                           // Every field at its widest, so no field spills into a neighbour.
                                           TimeCase{0xFFFFFFFFu, 2073, 15, 31, 31, 63, 63},
                                           TimeCase{packed(0, 0, 0, 0, 0, 63), 2010, 0, 0, 0, 0, 63},
                                           TimeCase{packed(63, 0, 0, 0, 0, 0), 2073, 0, 0, 0, 0, 0}));

struct YawCase
{
    int16_t raw;
    float degrees;
};

class GimbalYaw : public ::testing::TestWithParam<YawCase>
{};

TEST_P(GimbalYaw, IsNormalisedIntoPlusMinus180)
{
    EXPECT_FLOAT_EQ(VkShellInstance::gimbalYawDegrees(GetParam().raw), GetParam().degrees);
}

// Raw values are tenths of a degree. Above 1800 a full turn is subtracted, so 1805 is 180.5 - 360
// = -179.5 and 3599 gives -0.1. Negative values and those from 3600 up give 0 instead of being
// wrapped.
INSTANTIATE_TEST_SUITE_P(Table, GimbalYaw,
                         ::testing::Values(YawCase{1795, 179.5f}, YawCase{1800, 180.0f},
                                           YawCase{1805, -179.5f}, YawCase{3600, 0.0f}, YawCase{3605, 0.0f},
                                           YawCase{-100, 0.0f}, YawCase{0, 0.0f}, YawCase{3599, -0.1f},
                                           YawCase{-1, 0.0f}, YawCase{32767, 0.0f}));

TEST(VkShellInstance, StoresScaledNavigationAndGimbalValues)
{
    VkShellInstance& shell = VkShellInstance::instance();
    // Latitude and longitude arrive in units of 1e-7 degree and altitude in thousandths, so -12345
    // becomes -12.345.
    shell.storeNavigation(packed(9, 3, 4, 5, 41, 15), 301234567, -1201234567, -12345);
    EXPECT_EQ(shell.gpsTime, packed(9, 3, 4, 5, 41, 15));
    EXPECT_DOUBLE_EQ(shell.latitude, 30.1234567);
    EXPECT_DOUBLE_EQ(shell.longitude, -120.1234567);
    EXPECT_FLOAT_EQ(shell.altitude, -12.345f);

    shell.storeGimbalAngles(-455, 1805);
    EXPECT_FLOAT_EQ(shell.gimbalAngle1, -45.5f);
    EXPECT_FLOAT_EQ(shell.gimbalAngle2, -179.5f);
}

}  // namespace
