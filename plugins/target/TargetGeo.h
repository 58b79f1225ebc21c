#pragma once
// Conversions between the simulator's local frame (metres; +x east, +y up,
// +z south) and world coordinates, as the target's motion needs them.

struct Vec3
{
    double x = 0, y = 0, z = 0;
};

struct GeoPoint
{
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    double elevation = 0;  // metres
};

class TargetGeo
{
public:
    virtual ~TargetGeo() = default;
    virtual GeoPoint ToWorld(const Vec3& local) const = 0;
    virtual Vec3 ToLocal(const GeoPoint& world) const = 0;
};
