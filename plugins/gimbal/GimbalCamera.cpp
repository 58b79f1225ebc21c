/*
 * Runs the gimbal camera's frame step. Frame pulls the newest records from the inbox, refreshes
 * the field of view and the image position, lets StepGimbal move the joints, then combines their
 * angles with the aircraft's attitude to place the camera. The loop closes across frames: rates
 * and angles measured after one step stay in state_ and camera_ and feed the next. Records come
 * first because the tracker state they set picks the law.
 */
#include "GimbalCamera.h"

#include <cmath>
#include <cstdio>

using namespace GimbalRecords;
using GimbalMath::Attitude;
using GimbalMath::Vec3;

GimbalCamera::GimbalCamera(GimbalInbox& inbox, GimbalHost& host, bool targetMode, bool integralOn)
    : inbox_(inbox)
    , host_(host)
    , targetMode_(targetMode)
    , integralOn_(integralOn)
{
}

int GimbalCamera::Frame(CameraPlacement* position, bool losingControl)
{
    const double now = host_.Now();
    // Measured from the last frame that placed the camera, so after skipped frames one step covers
    // the whole gap from unchanged base angles.
    const float dt = lastFrameTime_ != 0 ? float(now - lastFrameTime_) : kFirstStep;
    if (!started_) {
        started_ = true;
        state_ = GimbalMotion::GimbalState();
        trackerState_ = previousTrackerState_ = kTrackerNoLock;
        last_ = Command();
    }

    bool newCommand = false;
    Command command;
    TakeRecords(&newCommand, &command);

    // The user may change the simulator's field of view at any time; the
    // picture at every zoom follows it.
    state_.baseFov = GimbalMotion::BaseFieldOfView(host_.BaseFieldOfView());
    state_.fov = GimbalMotion::FieldOfView(newCommand    ? command.zoom
                                           : anyCommand_ ? last_.zoom
                                                         : 10,
                                           state_.baseFov);

    const AircraftState aircraft = host_.Aircraft();
    image_ = ComputeImage(aircraft, now);
    if (trackerState_ != kTrackerTracking) {
        image_ = ImagePosition::Point();
        trackingFlag_ = 0;
    } else {
        trackingFlag_ = kTrackingFlag;
    }

    // Stepped before the tracker command is built, so that datagram carries the angles after this
    // step.
    const GimbalMotion::StepRates step = StepGimbal(newCommand, command, dt);
    if (newCommand) {
        last_ = command;
        anyCommand_ = true;
        TrackerCommand tc;
        tc.command = TrackerCommandForMode(command.mode);
        tc.yaw = state_.yaw;
        tc.pitch = state_.pitch;
        tc.a = command.a;
        tc.b = command.b;
        tc.fovTenths = int16_t(int32_t(state_.fov * 10.0f));
        const auto datagram = EncodeTrackerCommand(tc);
        host_.SendTracker(datagram.data(), int(datagram.size()));
    }

    const float yaw = GimbalMotion::WrapYaw(state_.yaw);
    const Attitude gimbal{state_.pitch, 0.0, yaw};
    // The joints have already stepped here; only placement, rate measurement and the status are
    // skipped.
    if (!position || losingControl)
        return 1;

    const GimbalMath::Quat qA =
        GimbalMath::FromAttitude(Attitude{aircraft.pitch, aircraft.roll, aircraft.heading});
    // Gimbal angles are relative to the body, so the aircraft goes on the left: a camera vector
    // turns into body axes first, then into the world.
    const GimbalMath::Quat qC = GimbalMath::Multiply(qA, GimbalMath::FromAttitude(gimbal));
    const Attitude c = GimbalMath::ToAttitude(qC);
    position->pitch = float(c.pitch);
    position->heading = float(c.heading);
    position->roll = float(c.roll);

    const Vec3 body{aircraft.p, aircraft.q, aircraft.r};
    if (lastFrameTime_ != 0) {
        // The yaw joint's rate is added about body z before turning into the camera frame, the
        // pitch joint's afterwards, as it already acts about the camera's y axis. With yaw 90,
        // pitch 0 and a roll rate of 10, omega_.y is -10 before step.pitch: the roll is seen as
        // pitch.
        const GimbalMath::Mat3 m =
            GimbalMath::Multiply(GimbalMath::RotZ(yaw), GimbalMath::RotY(state_.pitch));
        omega_ = GimbalMath::ApplyTransposed(m, Vec3{body.x, body.y, body.z + step.yaw});
        omega_.y += step.pitch;
        const double sp = std::sin(state_.pitch * GimbalMath::kDegToRad);
        const double cp = std::cos(state_.pitch * GimbalMath::kDegToRad);
        state_.losPitchRate = float(omega_.y);
        // The rate about the yaw joint's axis (the body z axis, (-sin, 0, cos) in
        // the camera frame), so that the yaw loop sees its own rate at every pitch.
        state_.losYawRate = float(-sp * omega_.x + cp * omega_.z);
        // Commits the step: Move integrates from these bases, so without this each frame would
        // start again from the old angles.
        state_.basePitch = state_.pitch;
        state_.baseYaw = state_.yaw;

        // The aircraft's rotation alone, without the joints, which Rate subtracts from the
        // command.
        const Vec3 v =
            GimbalMath::ApplyTransposed(GimbalMath::Dcm(qC), GimbalMath::Apply(GimbalMath::Dcm(qA), body));
        state_.bodyPitchRate = float(v.y);
        state_.bodyYawRate = float(v.z);
    }
    camera_ = c;
    lastFrameTime_ = now;

    Status status;
    status.trackingFlag = trackingFlag_;
    status.yaw = yaw;
    status.pitch = state_.pitch;
    status.rateX = float(omega_.x);
    status.rateY = float(omega_.y);
    status.rateZ = float(omega_.z);
    const auto datagram = EncodeStatus(status);
    host_.SendStatus(datagram.data(), int(datagram.size()));

    // d is north-east-down but local axes are east-up-south, hence the swap and signs. Level at
    // heading 90, d is (0, 1.5, 0) and the camera moves 1.5 m along +x.
    const Vec3 d = GimbalMath::Apply(GimbalMath::Dcm(qA), Vec3{kCameraAhead, 0, 0});
    position->x = float(aircraft.x + d.y);
    position->y = float(aircraft.y - d.z);
    position->z = float(aircraft.z - d.x);
    // Before the first command the camera keeps the normal field of view.
    position->zoom = anyCommand_ ? GimbalMotion::ZoomFactor(last_.zoom) : 1.0f;
    return 1;
}

// The order matters: a command sets lockRequest_, a target record hands it to the inbox as a
// tracker report, and the report taken last acts in the same frame. In target mode a lock request
// therefore waits for the next target record.
void GimbalCamera::TakeRecords(bool* newCommand, Command* command)
{
    if (inbox_.TakeCommand(seenCommands_, *command)) {
        *newCommand = true;
        switch (command->mode) {
        case kModeLockCentre:
        case kModeLockAtPosition:
            lockRequest_ = kTrackerTracking;
            break;
        case kModeRelease:
            lockRequest_ = kTrackerNoLock;
            break;
        default:
            break;
        }
    }
    TargetWire::PositionMessage target;
    if (targetMode_ && inbox_.TakeTarget(seenTargets_, target)) {
        target_ = ImagePosition::WirePosition{target.latitude, target.longitude, target.elevation};
        inbox_.FollowLockRequest(lockRequest_);
    }
    TrackerReport report;
    if (inbox_.TakeTrackerReport(seenReports_, report)) {
        lastReport_ = report;
        if (report.state != trackerState_) {
            previousTrackerState_ = trackerState_;
            trackerState_ = report.state;
        }
    }
}

ImagePosition::Point GimbalCamera::ComputeImage(const AircraftState& aircraft, double now)
{
    if (!targetMode_)
        return ImagePosition::FromReport(lastReport_);
    double latitude = 0, longitude = 0, elevation = 0;
    host_.LocalToWorld(aircraft.x, aircraft.y, aircraft.z, &latitude, &longitude, &elevation);
    const ImagePosition::Point p = ImagePosition::FromTarget(
        ImagePosition::ToWire(latitude, longitude, elevation), target_, camera_, state_.fov);
    char line[96];
    std::snprintf(line, sizeof line, "%07.3f ImgPos[0]=%.1f  ImgPos[1]=%.1f ", now, p.x, p.y);
    host_.Trace(line);
    return p;
}

GimbalMotion::StepRates GimbalCamera::StepGimbal(bool newCommand, const Command& command, float dt)
{
    if (trackerState_ == kTrackerTracking) {
        // Holds for the first tracking step after no lock; the next line then marks tracking as
        // under way, so later steps keep the integrals.
        const bool reset = previousTrackerState_ == kTrackerNoLock;
        previousTrackerState_ = kTrackerTracking;
        return tracking_.Step(state_, image_.x, image_.y, dt, reset, integralOn_);
    }
    // The first command after tracking gives one step at zero commanded rate. By the next frame
    // last_ holds that command, so its own rate words act from then on.
    if (newCommand && previousTrackerState_ == kTrackerTracking) {
        previousTrackerState_ = kTrackerNoLock;
        return GimbalMotion::Manual(state_, 0, 0, command.enable == kEnableRates, dt);
    }
    const Command& c = newCommand ? command : last_;
    return GimbalMotion::Manual(state_, c.a, c.b, c.enable == kEnableRates, dt);
}
