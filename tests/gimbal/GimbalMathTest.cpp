/*
 * Checks the rotation maths in degrees: attitude to quaternion and back, the direction in which
 * the matrix maps vectors, the composition of two rotations, and the agreement of matrix and
 * quaternion forms. Angles are compared as plain numbers, so the cases stay in the ranges the
 * conversion returns.
 */
#include <gtest/gtest.h>

#include "GimbalMath.h"

using namespace GimbalMath;

TEST(GimbalMathTest, AttitudeRoundTrip)
{
    // Pitch stops at 89 because at 90 roll and heading turn about the same axis and cannot be told
    // apart. Headings such as 359.5 must come back as they are, not as -0.5.
    const Attitude cases[] = {{0, 0, 0},   {10, 20, 30},   {-45, 170, 350}, {89, 0, 180},
                              {0, 0, 270}, {-30, -60, 90}, {5, 0, 359.5}};
    for (const auto& a : cases) {
        const Attitude b = ToAttitude(FromAttitude(a));
        EXPECT_NEAR(a.pitch, b.pitch, 1e-6) << a.pitch << " " << a.roll << " " << a.heading;
        EXPECT_NEAR(a.roll, b.roll, 1e-6);
        EXPECT_NEAR(a.heading, b.heading, 1e-6);
    }
}

struct DcmCase
{
    Attitude attitude;
    Vec3 body, ned;
};

TEST(GimbalMathTest, DcmMapsBodyToNorthEastDown)
{
    const DcmCase cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},             // nose east
        {{30, 0, 0}, {1, 0, 0}, {0.8660254, 0, -0.5}},  // nose up: forward climbs
        {{0, 90, 0}, {0, 1, 0}, {0, 0, 1}},             // right wing down
        {{0, 0, 180}, {0, 1, 0}, {0, -1, 0}},           // heading south: right is west
    };
    for (const auto& c : cases) {
        const Vec3 v = Apply(Dcm(FromAttitude(c.attitude)), c.body);
        EXPECT_NEAR(c.ned.x, v.x, 1e-6);
        EXPECT_NEAR(c.ned.y, v.y, 1e-6);
        EXPECT_NEAR(c.ned.z, v.z, 1e-6);
        // The transpose of a rotation matrix is its inverse, so this must give back the body
        // vector.
        const Vec3 back = ApplyTransposed(Dcm(FromAttitude(c.attitude)), v);
        EXPECT_NEAR(c.body.x, back.x, 1e-6);
        EXPECT_NEAR(c.body.y, back.y, 1e-6);
        EXPECT_NEAR(c.body.z, back.z, 1e-6);
    }
}

struct ComposeCase
{
    Attitude aircraft, gimbal, camera;
};

TEST(GimbalMathTest, GimbalOnAircraftGivesCameraAttitude)
{
    // The aircraft is the left factor, as the gimbal's angles are relative to the body. Headings
    // add and wrap: 350 + 20 gives 10. The case looking down stays 1e-9 short of -90, so that its
    // heading of 45 is still defined.
    const ComposeCase cases[] = {
        {{0, 0, 90}, {0, 0, 30}, {0, 0, 120}},          {{0, 0, 350}, {0, 0, 20}, {0, 0, 10}},
        {{0, 0, 45}, {-90 + 1e-9, 0, 0}, {-90, 0, 45}}, {{10, 0, 0}, {-10, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {-30, 0, 90}, {-30, 0, 90}},
    };
    for (const auto& c : cases) {
        const Attitude a = ToAttitude(Multiply(FromAttitude(c.aircraft), FromAttitude(c.gimbal)));
        EXPECT_NEAR(c.camera.pitch, a.pitch, 1e-4);
        EXPECT_NEAR(c.camera.heading, a.heading, 1e-4);
    }
}

TEST(GimbalMathTest, GimbalRotationMatchesItsQuaternion)
{
    // Rz(yaw) Ry(pitch) is the direction-cosine matrix of the gimbal's attitude.
    const Mat3 m = Multiply(RotZ(40), RotY(-25));
    // With zero roll the attitude has no third rotation, which leaves just the yaw and pitch
    // factors.
    const Mat3 q = Dcm(FromAttitude(Attitude{-25, 0, 40}));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(q.m[i][j], m.m[i][j], 1e-9);
}
