#pragma once

namespace simhost {

// Local metres (x east, y up, z south) on the tangent plane of a reference
// point, and latitude/longitude/elevation on a spherical earth, exactly inverse.
class Geodesy
{
public:
    static constexpr double kEarthRadius = 6378137.0;

    Geodesy(double latitude = 30.0, double longitude = 120.0, double elevation = 0.0);

    void SetReference(double latitude, double longitude, double elevation);
    double ReferenceLatitude() const { return m_lat0; }
    double ReferenceLongitude() const { return m_lon0; }
    double ReferenceElevation() const { return m_elev0; }

    void LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                      double* elevation) const;
    void WorldToLocal(double latitude, double longitude, double elevation, double* x, double* y,
                      double* z) const;

private:
    double m_lat0, m_lon0, m_elev0;
    double m_origin[3];  // reference point, earth-centred metres
    double m_east[3], m_north[3], m_up[3];
};

}  // namespace simhost
