/*
 * Converts between a flat local frame in metres and latitude, longitude and elevation on a sphere,
 * by way of earth-centred coordinates. SetReference, which the constructor calls, caches the
 * origin and the east, north and up axes that both conversions share. LocalToWorld adds the axes,
 * scaled by the local offsets, to the origin; WorldToLocal projects the difference from the origin
 * back onto them.
 */
#include "Geodesy.h"

#include <cmath>

namespace simhost {
namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;

void ToCentred(double lat, double lon, double elev, double* out)
{
    const double r = Geodesy::kEarthRadius + elev;
    out[0] = r * std::cos(lat * kDeg) * std::cos(lon * kDeg);
    out[1] = r * std::cos(lat * kDeg) * std::sin(lon * kDeg);
    out[2] = r * std::sin(lat * kDeg);
}
}  // namespace

Geodesy::Geodesy(double latitude, double longitude, double elevation)
{
    SetReference(latitude, longitude, elevation);
}

void Geodesy::SetReference(double latitude, double longitude, double elevation)
{
    m_lat0 = latitude;
    m_lon0 = longitude;
    m_elev0 = elevation;
    ToCentred(latitude, longitude, elevation, m_origin);
    const double sl = std::sin(latitude * kDeg), cl = std::cos(latitude * kDeg);
    const double so = std::sin(longitude * kDeg), co = std::cos(longitude * kDeg);
    // Unit axes at right angles to one another, so WorldToLocal can undo the mapping with plain
    // dot products.
    m_east[0] = -so, m_east[1] = co, m_east[2] = 0.0;
    m_north[0] = -sl * co, m_north[1] = -sl * so, m_north[2] = cl;
    m_up[0] = cl * co, m_up[1] = cl * so, m_up[2] = sl;
}

void Geodesy::LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                           double* elevation) const
{
    const double east = x, up = y, north = -z;
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = m_origin[i] + east * m_east[i] + north * m_north[i] + up * m_up[i];
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (latitude)
        *latitude = std::asin(p[2] / r) / kDeg;
    if (longitude)
        *longitude = std::atan2(p[1], p[0]) / kDeg;
    // The tangent plane leaves the sphere with distance: with a reference elevation of 0, a point
    // at y = 0 and 10 km out has an elevation of about 7.8 m.
    if (elevation)
        *elevation = r - kEarthRadius;
}

void Geodesy::WorldToLocal(double latitude, double longitude, double elevation, double* x, double* y,
                           double* z) const
{
    double p[3];
    ToCentred(latitude, longitude, elevation, p);
    double d[3] = {p[0] - m_origin[0], p[1] - m_origin[1], p[2] - m_origin[2]};
    const double east = d[0] * m_east[0] + d[1] * m_east[1] + d[2] * m_east[2];
    const double north = d[0] * m_north[0] + d[1] * m_north[1] + d[2] * m_north[2];
    const double up = d[0] * m_up[0] + d[1] * m_up[1] + d[2] * m_up[2];
    if (x)
        *x = east;
    if (y)
        *y = up;
    if (z)
        *z = -north;
}

}  // namespace simhost
