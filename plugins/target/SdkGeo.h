#pragma once
// Local/world conversions through the simulator's SDK.

#include "TargetGeo.h"

class SdkGeo : public TargetGeo
{
public:
    GeoPoint ToWorld(const Vec3& local) const override;
    Vec3 ToLocal(const GeoPoint& world) const override;
};
