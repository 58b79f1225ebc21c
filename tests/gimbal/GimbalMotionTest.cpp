/*
 * Checks the gimbal's motion laws with numbers worked out by hand: zoom to field of view, the yaw
 * and pitch limits, the rate law, and the manual and tracking laws whose results are compared with
 * it. The manual law also moves the angles in the state it is given, while the tracking law keeps
 * running integrals from step to step until it is told to reset them.
 */
#include <gtest/gtest.h>

#include "GimbalMotion.h"

using namespace GimbalMotion;

TEST(GimbalMotionTest, FieldOfViewFromZoom)
{
    // Zoom is in tenths, so 10 is x1 and anything lower counts as x1. The tangent of the half
    // angle is divided by the zoom: at x2, tan(23) / 2 gives a half angle of 11.98 degrees.
    const std::pair<int, float> cases[] = {
        {10, 46.0f}, {20, 23.965f}, {5, 46.0f}, {0, 46.0f}, {255, 1.9073f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.second, FieldOfView(c.first), 2e-3) << c.first;
    // The conversion to tenths drops the fraction: 239.65 becomes 239.
    EXPECT_EQ(239, int(FieldOfView(20) * 10.0f));
}

TEST(GimbalMotionTest, YawWrapsOnceThenLimits)
{
    // One turn at most is added or taken off, then the result is limited to 0 to 359.9. So 725
    // becomes 365 and stops at 359.9, 359.95 becomes -0.05 and stops at 0, and -0.01 becomes
    // 359.99 and stops at 359.9.
    const std::pair<float, float> cases[] = {{360.1f, 0.1f},   {359.95f, 0.0f}, {-5.0f, 355.0f},
                                             {359.9f, 359.9f}, {0.0f, 0.0f},    {-0.01f, 359.9f},
                                             {725.0f, 359.9f}, {12.5f, 12.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.second, WrapYaw(c.first), 1e-4) << c.first;
}

TEST(GimbalMotionTest, PitchClamps)
{
    const std::pair<float, float> cases[] = {{50, 45}, {45, 45}, {-100, -100}, {-120, -100}, {10, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ClampPitch(c.first)) << c.first;
}

// The wanted rate, the measured rate, the aircraft's own rate, the time step in seconds, the field
// of view in degrees and the expected output.
struct RateCase
{
    float dst, cur, other, dt, fov, out;
};

TEST(GimbalMotionTest, RateLaw)
{
    // At 46 degrees the output is the wanted rate plus 0.8 times the error plus an integral term
    // of 0.08 times error times dt. First row: 30 + 24 + 0.048 = 54.048. Second row: the error is
    // -24.048, so 30 - 19.238 - 0.038 = 10.723.
    const RateCase cases[] = {
        {30, 0, 0, 0.02f, 46, 54.048f},         // first step of a full pitch command
        {30, 54.048f, 0, 0.02f, 46, 10.7232f},  // then the measured rate pulls it back
        {30, 30, 0, 0.02f, 46, 30},             // settled
        {100, 0, 0, 0.02f, 46, 100},            // output limit
        {-100, 0, 0, 0.02f, 46, -100},
        {30, 0, 0, 0.02f, 23, 27.024f},  // zoomed in: slower
        {0, 0, 10, 0.02f, 46, -10},      // the aircraft's own rotation is taken out
        {30, 0, 0, 1000, 46, 74},        // the integral term stops at 20
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.out, Rate(c.dst, c.cur, c.other, c.dt, c.fov), 1e-3)
            << c.dst << " " << c.cur << " " << c.dt;
}

TEST(GimbalMotionTest, ManualLawHoldsStillUnlessEnabled)
{
    GimbalState s;
    s.pitch = s.basePitch = 10, s.yaw = s.baseYaw = 20;
    // Full command words without the enable flag: both the rates and the angles must stay
    // untouched.
    const StepRates held = Manual(s, 10000, 10000, false, 0.02f);
    EXPECT_EQ(0, held.pitch);
    EXPECT_EQ(0, held.yaw);
    EXPECT_EQ(10, s.pitch);
    EXPECT_EQ(20, s.yaw);

    // A word of 10000 asks for 30 degrees per second, which the rate law turns into 54.048 on the
    // first step. The angle moves by that output times dt, about 1.08 degrees.
    const StepRates moved = Manual(s, 10000, -10000, true, 0.02f);
    EXPECT_NEAR(54.048f, moved.pitch, 1e-3);
    EXPECT_NEAR(-54.048f, moved.yaw, 1e-3);
    EXPECT_NEAR(10 + 54.048f * 0.02f, s.pitch, 1e-4);
    EXPECT_NEAR(20 - 54.048f * 0.02f, s.yaw, 1e-4);
}

TEST(GimbalMotionTest, AtAStopThePitchJointHolds)
{
    struct Case
    {
        float pitch;
        int a;
        bool holds;
    };
    // The joint holds only at a stop and only when commanded further into it; a command away from
    // the stop must still move it. At 44.99 the stop is not reached yet, so the rate is not zero.
    const Case cases[] = {{45, 10000, true},
                          {45, -10000, false},
                          {-100, -10000, true},
                          {-100, 10000, false},
                          {44.99f, 10000, false}};
    for (const auto& c : cases) {
        GimbalState s;
        s.pitch = s.basePitch = c.pitch;
        s.losPitchRate = 30;  // last frame still moving
        const StepRates r = Manual(s, c.a, 0, true, 0.02f);
        EXPECT_EQ(c.holds, r.pitch == 0) << c.pitch << " " << c.a;
        if (c.holds) {
            EXPECT_EQ(c.pitch, s.pitch);
        }
    }
}

TEST(GimbalMotionTest, TrackingLawIntegralsAndReset)
{
    GimbalState s;
    Tracking t;
    // Image position (x 5000, y -2500): Dy = 30, Dp = -15 before the rate law.
    t.Step(s, 5000, -2500, 0.5f, true, false);
    EXPECT_NEAR(5000 * 0.5f * 0.002f, t.YawIntegral(), 1e-4);
    EXPECT_NEAR(-2500 * 0.5f * 0.002f, t.PitchIntegral(), 1e-4);
    t.Step(s, 5000, -2500, 0.5f, false, false);
    EXPECT_NEAR(10, t.YawIntegral(), 1e-4);  // running sums, not limited
    // The reset clears the sums before this step is added, so the integral is 5 again and not 0 or
    // 15.
    t.Step(s, 5000, -2500, 0.5f, true, false);
    EXPECT_NEAR(5, t.YawIntegral(), 1e-4);

    struct Case
    {
        bool integral;
        float fov;
    };
    // One step from rest after a reset, 40 s long (yaw integral 400 -> limited to 20).
    const Case cases[] = {{false, 46}, {true, 46}, {false, 23}, {true, 23}};
    for (const auto& c : cases) {
        GimbalState g;
        g.fov = c.fov;
        Tracking k;
        const StepRates r = k.Step(g, 5000, 0, 40.0f, true, c.integral);
        // Dy = 30 (+20), scaled by fov/46 twice: in the law and in the rate law.
        const float dy = (30 + (c.integral ? 20 : 0)) * c.fov / 46;
        // With the integral at 46 degrees the wanted rate is 50, and 50 + 40 + 20 exceeds the
        // output limit, so that case expects 100.
        const float expected = Rate(dy, 0, 0, 40.0f, c.fov);
        EXPECT_NEAR(expected, r.yaw, 1e-3);
        if (c.fov == 46 && !c.integral) {
            // Plain numbers, independent of the rate function used above: 30 wanted, 24 from the
            // error, and an integral of 0.08 x 30 x 40 = 96 limited to 20.
            EXPECT_NEAR(30 + 24 + 20, r.yaw, 1e-3);
        }
    }
}
