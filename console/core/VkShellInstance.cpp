/*
 * Converts raw link integers to degrees and metres and keeps them in one shared object, built once
 * even if threads race to the first instance() call. The assertions stop the build where these
 * atomics would need a lock.
 */
#include "VkShellInstance.h"

#include "Edition.h"

static_assert(std::atomic<double>::is_always_lock_free, "navigation fields must be lock-free atomics");
static_assert(std::atomic<float>::is_always_lock_free, "gimbal fields must be lock-free atomics");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "time field must be a lock-free atomic");

VkShellInstance::VkShellInstance()
    : gimbalSupport(Edition::gimbalSupport())
    , requiredDevices(Edition::requiredDevices())
{
}

VkShellInstance& VkShellInstance::instance()
{
    static VkShellInstance shell;
    return shell;
}

bool VkShellInstance::isDetectionComplete(uint32_t found) const
{
    // Equality, not a subset test: with 0x2 required, 0x6 also fails.
    return found == requiredDevices.load();
}

void VkShellInstance::storeNavigation(uint32_t packedTime, int32_t latitudeE7, int32_t longitudeE7,
                                      int32_t altitudeMm)
{
    gpsTime = packedTime;
    // Kept as double, since a float cannot hold all the digits of a value scaled by 1e7.
    latitude = latitudeE7 / 10000000.0;
    longitude = longitudeE7 / 10000000.0;
    altitude = static_cast<float>(altitudeMm / 1000.0);
}

void VkShellInstance::storeGimbalAngles(int16_t rawPitch, int16_t rawYaw)
{
    gimbalAngle1 = gimbalPitchDegrees(rawPitch);
    gimbalAngle2 = gimbalYawDegrees(rawYaw);
}

float VkShellInstance::gimbalPitchDegrees(int16_t raw)
{
    return static_cast<float>(raw / 10.0);
}

float VkShellInstance::gimbalYawDegrees(int16_t raw)
{
    // Raw 2700 is 270.0 and becomes -90.0; 1800 stays 180.0; 3601 and -1 both give 0.
    const double yaw = raw / 10.0;
    if (yaw > 360.0 || yaw < 0.0)
        return 0.0f;
    if (yaw > 180.0)
        return static_cast<float>(yaw - 360.0);
    return static_cast<float>(yaw);
}
