#pragma once
// Attitude maths of the gimbal: 3-2-1 quaternions, their direction-cosine
// matrices and the angles back. Frames: body x forward, y right, z down;
// the direction-cosine matrix of a quaternion maps body vectors to
// north-east-down. Angles in degrees.

namespace GimbalMath {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

struct Vec3
{
    double x = 0, y = 0, z = 0;
};

struct Mat3
{
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

struct Attitude
{
    double pitch = 0;    // theta
    double roll = 0;     // phi
    double heading = 0;  // psi
};

struct Quat
{
    double q0 = 1, q1 = 0, q2 = 0, q3 = 0;  // q0 the scalar part
};

// Quaternion of the heading-pitch-roll sequence, normalised.
Quat FromAttitude(const Attitude& a);
// Hamilton product a * b, normalised.
Quat Multiply(const Quat& a, const Quat& b);
// Pitch in [-90, 90], roll in [-180, 180], heading in [0, 360].
Attitude ToAttitude(const Quat& q);
// Body to north-east-down.
Mat3 Dcm(const Quat& q);

Mat3 RotZ(double degrees);
Mat3 RotY(double degrees);
Mat3 Multiply(const Mat3& a, const Mat3& b);
Vec3 Apply(const Mat3& m, const Vec3& v);
// Transposed matrix times v.
Vec3 ApplyTransposed(const Mat3& m, const Vec3& v);

}  // namespace GimbalMath
