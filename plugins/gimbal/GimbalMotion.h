#pragma once
// The gimbal's two joints (pitch and yaw relative to the aircraft body) and
// the laws that step them: the manual rate law, the image-tracking law and the
// rate law both share. Angles in degrees, rates in degrees per second, times
// in seconds.

namespace GimbalMotion {

constexpr float kPitchMin = -100.0f;
constexpr float kPitchMax = 45.0f;
constexpr float kYawMax = 359.9f;
constexpr float kBaseFov = 46.0f;  // horizontal field of view at zoom x1 when the simulator gives none
constexpr int kMinZoomByte = 10;   // zoom x1, the console's least
constexpr float kPiForFov = 3.1415926f;
constexpr float kRateScale = 30.0f / 10000.0f;  // command word +-10000 = +-30 deg/s
constexpr float kTrackGain = 60.0f / 10000.0f;  // image position +-10000 = +-60 deg/s
constexpr float kImageIntegralGain = 0.002f;
constexpr float kImageIntegralLimit = 20.0f;
constexpr float kRateP = 0.8f;
constexpr float kRateI = 0.08f;
constexpr float kRateILimit = 20.0f;
constexpr float kRateOutLimit = 100.0f;

struct GimbalState
{
    float pitch = 0;
    float yaw = 0;
    float basePitch = 0;  // the angles the next step integrates from
    float baseYaw = 0;
    float losPitchRate = 0;  // line-of-sight rates measured last frame
    float losYawRate = 0;
    float fov = kBaseFov;
    float baseFov = kBaseFov;  // the field of view at zoom x1 this frame
    float bodyPitchRate = 0;   // the aircraft's rotation seen in the camera frame
    float bodyYawRate = 0;
};

// What one step moved: the pitch and yaw rates it produced (0 when it did not move).
struct StepRates
{
    float pitch = 0;
    float yaw = 0;
};

float ClampPitch(float pitch);
// Adds or subtracts 360 once, then limits to [0, 359.9].
float WrapYaw(float yaw);
// Horizontal field of view for a zoom byte (tenths) when zoom x1 shows
// baseFov degrees. Bytes below 10 count as 10.
float FieldOfView(int zoomByte, float baseFov = kBaseFov);
// The camera's zoom factor for a zoom byte: at least 1.
float ZoomFactor(int zoomByte);
// A usable field of view at zoom x1: the simulator's when it lies in (0, 180), else 46.
float BaseFieldOfView(float reported);

// The rate law: commanded rate dst, measured rate cur, the aircraft's own rate
// other. Its integral term is this step's error alone, not a running sum. The
// result is scaled by the magnification, fov / baseFov.
float Rate(float dst, float cur, float other, float dt, float fov, float baseFov = kBaseFov);

// Manual law: rate words a (pitch) and b (yaw); nothing moves unless enabled.
StepRates Manual(GimbalState& s, int a, int b, bool enabled, float dt);

// Image-tracking law towards the image position (x right, y up, +-10000).
class Tracking
{
public:
    // reset clears the two image integrals first; integral adds them to the rates.
    StepRates Step(GimbalState& s, float x, float y, float dt, bool reset, bool integral);

    float PitchIntegral() const { return pitch_; }
    float YawIntegral() const { return yaw_; }

private:
    float pitch_ = 0;
    float yaw_ = 0;
};

// Steps both joints at the commanded rates dp and dy (before the rate law).
StepRates Move(GimbalState& s, float dp, float dy, float dt);

}  // namespace GimbalMotion
