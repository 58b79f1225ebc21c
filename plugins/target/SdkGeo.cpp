/*
 * Converts between local and world coordinates by passing each result's fields to the SDK as
 * output pointers.
 */
#include "SdkGeo.h"

#include "Sdk.h"

GeoPoint SdkGeo::ToWorld(const Vec3& l) const
{
    GeoPoint w;
    SdkLocalToWorld(l.x, l.y, l.z, &w.latitude, &w.longitude, &w.elevation);
    return w;
}

Vec3 SdkGeo::ToLocal(const GeoPoint& w) const
{
    Vec3 l;
    SdkWorldToLocal(w.latitude, w.longitude, w.elevation, &l.x, &l.y, &l.z);
    return l;
}
