#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

// The console's process-wide shared state: the edition settings and the
// latest navigation and gimbal values seen on the gimbal links. Every field is
// read and written whole across threads (atomic); nothing keeps fields
// consistent with each other.
class VkShellInstance : public QObject
{
    Q_OBJECT
public:
    static VkShellInstance& instance();

    // Edition settings, fixed at construction by the linked edition library.
    std::atomic<bool> gimbalSupport;
    std::atomic<uint32_t> requiredDevices;

    std::atomic<uint32_t> gpsTime{0};       // packed, see GpsTime
    std::atomic<double> latitude{0.0};      // degrees
    std::atomic<double> longitude{0.0};     // degrees
    std::atomic<float> altitude{0.0f};      // metres
    std::atomic<float> gimbalAngle1{0.0f};  // pitch, degrees
    std::atomic<float> gimbalAngle2{0.0f};  // yaw, degrees, -180..180

    // A detection result counts as success only when it equals requiredDevices.
    bool isDetectionComplete(uint32_t found) const;

    // Stores a navigation report's raw values: degrees x 1e7, millimetres.
    void storeNavigation(uint32_t packedTime, int32_t latitudeE7, int32_t longitudeE7, int32_t altitudeMm);

    // Stores the gimbal status datagram's raw angles (degrees x 10).
    void storeGimbalAngles(int16_t rawPitch, int16_t rawYaw);

    // Pitch in degrees from the raw value.
    static float gimbalPitchDegrees(int16_t raw);

    // Yaw in degrees from the raw value, normalised: above 360 or below 0
    // gives 0, above 180 has 360 subtracted, 0..180 is kept.
    static float gimbalYawDegrees(int16_t raw);

private:
    VkShellInstance();
};
