#include "GimbalMotion.h"

#include <algorithm>
#include <cmath>

namespace GimbalMotion {

float ClampPitch(float pitch)
{
    return std::clamp(pitch, kPitchMin, kPitchMax);
}

float WrapYaw(float yaw)
{
    if (yaw > kYawMax)
        yaw -= 360.0f;
    else if (yaw < 0.0f)
        yaw += 360.0f;
    return std::clamp(yaw, 0.0f, kYawMax);
}

float ZoomFactor(int zoomByte)
{
    // A zoom byte of 0 would divide by zero: below the console's least it is x1.
    return float(std::max(zoomByte, kMinZoomByte)) / 10.0f;
}

float BaseFieldOfView(float reported)
{
    if (!(reported > 0.0f && reported < 180.0f))
        return kBaseFov;
    return reported;
}

float FieldOfView(int zoomByte, float baseFov)
{
    const float z = ZoomFactor(zoomByte);
    const float halfRad = BaseFieldOfView(baseFov) * 0.5f * kPiForFov / 180.0f;
    return 2.0f * std::atan(std::tan(halfRad) / z) * 180.0f / kPiForFov;
}

float Rate(float dst, float cur, float other, float dt, float fov, float baseFov)
{
    const float err = dst - cur;
    const float integral = std::clamp(kRateI * err * dt, -kRateILimit, kRateILimit);
    const float out = std::clamp(dst + kRateP * err + integral - other, -kRateOutLimit, kRateOutLimit);
    return out * fov / baseFov;
}

StepRates Move(GimbalState& s, float dp, float dy, float dt)
{
    StepRates r;
    // Pushed against a stop the pitch joint holds still: running the rate law
    // there with a zero command would answer last frame's measured rate and
    // rock the gimbal off the stop and back every frame.
    const bool atStop = (s.pitch == kPitchMax && dp > 0) || (s.pitch == kPitchMin && dp < 0);
    if (!atStop) {
        r.pitch = Rate(dp, s.losPitchRate, s.bodyPitchRate, dt, s.fov, s.baseFov);
        s.pitch = ClampPitch(s.basePitch + r.pitch * dt);
    }
    r.yaw = Rate(dy, s.losYawRate, s.bodyYawRate, dt, s.fov, s.baseFov);
    s.yaw = WrapYaw(s.baseYaw + r.yaw * dt);
    return r;
}

StepRates Manual(GimbalState& s, int a, int b, bool enabled, float dt)
{
    if (!enabled)
        return StepRates();
    return Move(s, float(a) * kRateScale, float(b) * kRateScale, dt);
}

StepRates Tracking::Step(GimbalState& s, float x, float y, float dt, bool reset, bool integral)
{
    if (reset)
        pitch_ = yaw_ = 0;
    pitch_ += y * dt * kImageIntegralGain;
    yaw_ += x * dt * kImageIntegralGain;
    float dp = kTrackGain * y;
    float dy = kTrackGain * x;
    if (integral) {
        dp += std::clamp(pitch_, -kImageIntegralLimit, kImageIntegralLimit);
        dy += std::clamp(yaw_, -kImageIntegralLimit, kImageIntegralLimit);
    }
    dp *= s.fov / s.baseFov;
    dy *= s.fov / s.baseFov;
    return Move(s, dp, dy, dt);
}

}  // namespace GimbalMotion
