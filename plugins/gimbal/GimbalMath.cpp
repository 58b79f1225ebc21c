/*
 * Converts between attitudes, quaternions and matrices for the camera step. FromAttitude builds
 * unit quaternions, Multiply chains two rotations with the right-hand one applied first, and the
 * result goes back to angles through ToAttitude or to a matrix through Dcm. Vectors then pass
 * through Apply, or through ApplyTransposed for the opposite direction.
 */
#include "GimbalMath.h"

#include <algorithm>
#include <cmath>

namespace GimbalMath {

namespace {

Quat Normalised(const Quat& q)
{
    const double n = std::sqrt(q.q0 * q.q0 + q.q1 * q.q1 + q.q2 * q.q2 + q.q3 * q.q3);
    // Written as a negation so that NaN as well as zero length ends in the identity rotation.
    if (!(n > 0))
        return Quat();
    return Quat{q.q0 / n, q.q1 / n, q.q2 / n, q.q3 / n};
}

}  // namespace

Quat FromAttitude(const Attitude& a)
{
    const double ht = a.pitch * kDegToRad * 0.5, hf = a.roll * kDegToRad * 0.5,
                 hp = a.heading * kDegToRad * 0.5;
    const double ct = std::cos(ht), st = std::sin(ht);
    const double cf = std::cos(hf), sf = std::sin(hf);
    const double cp = std::cos(hp), sp = std::sin(hp);
    return Normalised(Quat{cp * ct * cf + sp * st * sf, cp * ct * sf - sp * st * cf,
                           cp * st * cf + sp * ct * sf, sp * ct * cf - cp * st * sf});
}

Quat Multiply(const Quat& a, const Quat& b)
{
    return Normalised(Quat{a.q0 * b.q0 - a.q1 * b.q1 - a.q2 * b.q2 - a.q3 * b.q3,
                           a.q0 * b.q1 + a.q1 * b.q0 + a.q2 * b.q3 - a.q3 * b.q2,
                           a.q0 * b.q2 - a.q1 * b.q3 + a.q2 * b.q0 + a.q3 * b.q1,
                           a.q0 * b.q3 + a.q1 * b.q2 - a.q2 * b.q1 + a.q3 * b.q0});
}

Attitude ToAttitude(const Quat& q)
{
    Attitude a;
    // Rounding can push the sine just past 1, where asin would return NaN.
    const double s = std::clamp(2.0 * (q.q0 * q.q2 - q.q1 * q.q3), -1.0, 1.0);
    a.pitch = std::asin(s) / kDegToRad;
    a.roll =
        std::atan2(2.0 * (q.q0 * q.q1 + q.q2 * q.q3), 1.0 - 2.0 * (q.q1 * q.q1 + q.q2 * q.q2)) / kDegToRad;
    const double num = 2.0 * (q.q1 * q.q2 + q.q0 * q.q3);
    const double den = 1.0 - 2.0 * (q.q2 * q.q2 + q.q3 * q.q3);
    double h;
    if (den == 0) {
        h = num < 0 ? 270.0 : 90.0;
    } else {
        // atan covers only -90 to 90, so the signs pick the quadrant. Level at heading 200, num is
        // -0.34 and den -0.94: atan gives 20, and adding 180 gives 200. At 350 it gives -10, and
        // adding 360 gives 350.
        h = std::atan(num / den) / kDegToRad;
        if (den < 0)
            h += 180.0;
        else if (h < 0)
            h += 360.0;
    }
    a.pitch = std::clamp(a.pitch, -90.0, 90.0);
    a.roll = std::clamp(a.roll, -180.0, 180.0);
    a.heading = std::clamp(h, 0.0, 360.0);
    return a;
}

Mat3 Dcm(const Quat& q)
{
    // Needs a unit quaternion: nothing here divides by the length, so another length would not
    // give a rotation.
    const double a = q.q0, b = q.q1, c = q.q2, d = q.q3;
    Mat3 r;
    r.m[0][0] = 1 - 2 * (c * c + d * d);
    r.m[0][1] = 2 * (b * c - a * d);
    r.m[0][2] = 2 * (b * d + a * c);
    r.m[1][0] = 2 * (b * c + a * d);
    r.m[1][1] = 1 - 2 * (b * b + d * d);
    r.m[1][2] = 2 * (c * d - a * b);
    r.m[2][0] = 2 * (b * d - a * c);
    r.m[2][1] = 2 * (c * d + a * b);
    r.m[2][2] = 1 - 2 * (b * b + c * c);
    return r;
}

Mat3 RotZ(double degrees)
{
    const double c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    Mat3 r;
    // The elements not set here and in RotY keep the identity values of a new Mat3.
    r.m[0][0] = c, r.m[0][1] = -s;
    r.m[1][0] = s, r.m[1][1] = c;
    return r;
}

Mat3 RotY(double degrees)
{
    const double c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    Mat3 r;
    // With z down, a positive angle raises the nose: RotY(90) turns (1, 0, 0) into (0, 0, -1).
    r.m[0][0] = c, r.m[0][2] = s;
    r.m[2][0] = -s, r.m[2][2] = c;
    return r;
}

Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

Vec3 Apply(const Mat3& m, const Vec3& v)
{
    return Vec3{m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

Vec3 ApplyTransposed(const Mat3& m, const Vec3& v)
{
    // For a rotation matrix the transpose is the inverse, so this undoes Apply without computing
    // an inverse.
    return Vec3{m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z,
                m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z,
                m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z};
}

}  // namespace GimbalMath
