#pragma once
// A flat-earth local frame around a reference point, enough to test motion.

#include <cmath>

#include "TargetGeo.h"

class FlatGeo : public TargetGeo
{
public:
    static constexpr double kMetresPerDegree = 111194.9965430368;
    FlatGeo(double latitude = 30.0, double longitude = 120.0)
        : lat0_(latitude)
        , lon0_(longitude)
    {
    }

    GeoPoint ToWorld(const Vec3& l) const override
    {
        return GeoPoint{lat0_ - l.z / kMetresPerDegree, lon0_ + l.x / (kMetresPerDegree * Cos()), l.y};
    }
    Vec3 ToLocal(const GeoPoint& w) const override
    {
        return Vec3{(w.longitude - lon0_) * kMetresPerDegree * Cos(), w.elevation,
                    -(w.latitude - lat0_) * kMetresPerDegree};
    }
    // A point this many metres north and east of the reference.
    GeoPoint At(double north, double east, double up = 0) const { return ToWorld(Vec3{east, up, -north}); }

private:
    double Cos() const { return std::cos(lat0_ * 3.14159265358979323846 / 180.0); }
    double lat0_, lon0_;
};
