#pragma once
// The gimbal camera, one step per rendered frame: takes the newest records,
// steps the gimbal by the manual or the tracking law, sends the tracker
// command and the gimbal status, and places the camera on the aircraft with
// the gimbal's orientation and zoom.

#include <cstdint>

#include "GimbalHost.h"
#include "GimbalInbox.h"
#include "GimbalMath.h"
#include "GimbalMotion.h"
#include "wire/GimbalRecords.h"
#include "ImagePosition.h"

// The camera record the simulator hands the callback.
struct CameraPlacement
{
    float x = 0, y = 0, z = 0;               // local metres
    float pitch = 0, heading = 0, roll = 0;  // degrees
    float zoom = 1;                          // 1 = normal field of view
};

class GimbalCamera
{
public:
    static constexpr float kFirstStep = 0.02f;   // seconds, until a frame time is known
    static constexpr double kCameraAhead = 1.5;  // metres ahead of the aircraft's reference point

    GimbalCamera(GimbalInbox& inbox, GimbalHost& host, bool targetMode, bool integralOn);

    // One camera callback. position may be null; with it null or losingControl
    // set the camera is left as it is. Returns 1 (keep control).
    int Frame(CameraPlacement* position, bool losingControl);

    const GimbalMotion::GimbalState& State() const { return state_; }
    uint8_t TrackerState() const { return trackerState_; }
    ImagePosition::Point Image() const { return image_; }
    GimbalMath::Attitude CameraAttitude() const { return camera_; }
    GimbalMath::Vec3 LosRates() const { return omega_; }

private:
    void TakeRecords(bool* newCommand, GimbalRecords::Command* command);
    ImagePosition::Point ComputeImage(const AircraftState& aircraft, double now);
    GimbalMotion::StepRates StepGimbal(bool newCommand, const GimbalRecords::Command& command, float dt);

    GimbalInbox& inbox_;
    GimbalHost& host_;
    const bool targetMode_;
    const bool integralOn_;

    bool started_ = false;
    GimbalMotion::GimbalState state_;
    GimbalMotion::Tracking tracking_;
    uint8_t trackerState_ = GimbalRecords::kTrackerNoLock;
    uint8_t previousTrackerState_ = GimbalRecords::kTrackerNoLock;
    uint8_t lockRequest_ = 0;
    GimbalRecords::Command last_;
    bool anyCommand_ = false;
    ImagePosition::Point image_;
    uint8_t trackingFlag_ = 0;
    GimbalRecords::TrackerReport lastReport_;
    ImagePosition::WirePosition target_;
    GimbalMath::Attitude camera_;  // the camera's world attitude of the last frame
    GimbalMath::Vec3 omega_;       // line-of-sight rates of the last measured frame
    double lastFrameTime_ = 0;
    uint32_t seenCommands_ = 0, seenReports_ = 0, seenTargets_ = 0;
};
