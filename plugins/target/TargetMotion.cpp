/*
 * Moves the target once per frame in one of three ways and keeps its pose in both local and world
 * coordinates. Begin sets the start, then each Step picks the branch from the snapshot's mode.
 * Path and drive work in the local frame and convert to world afterwards; a placement converts the
 * other way. Since all share one pose, driving carries on from wherever the path or placement left
 * the target.
 */
#include "TargetMotion.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

Vec3 PointLocal(const TargetGeo& geo, const TargetWire::PathPoint& p)
{
    return geo.ToLocal(GeoPoint{p.latitude, p.longitude, p.elevation});
}

}  // namespace

TargetMotion::TargetMotion(const TargetGeo& geo)
    : geo_(geo)
{
}

void TargetMotion::Begin(double now, const Vec3& aircraftLocal)
{
    pose_ = TargetPose();
    pose_.local = aircraftLocal;
    pose_.world = geo_.ToWorld(aircraftLocal);
    path_.clear();
    segment_ = 0;
    segmentPending_ = false;
    segStart_ = aircraftLocal;
    segVelocity_ = Vec3();
    segLength_ = segSpeed_ = 0;
    segStartTime_ = now;
    lastTime_ = now;
}

void TargetMotion::Step(double now, const TargetInbox::Snapshot& input)
{
    switch (input.mode) {
    case TargetInbox::kModePath:
        PathStep(now, input);
        pose_.world = geo_.ToWorld(pose_.local);
        // Runs after the pose is settled, so a finished segment only marks the next one, which
        // starts on the next path frame.
        AdvancePath(now);
        break;
    case TargetInbox::kModeDrive:
        Drive(now, input.speedStep, input.turnStep);
        pose_.world = geo_.ToWorld(pose_.local);
        break;
    case TargetInbox::kModePlaced:
        if (input.hasPlacement)
            Place(input.placement);
        break;
    default:
        break;
    }
    lastTime_ = now;
}

void TargetMotion::PathStep(double now, const TargetInbox::Snapshot& input)
{
    if (input.hasPath) {
        path_ = input.path;
        segment_ = 0;
        segStartTime_ = now;
        segmentPending_ = true;
    }
    if (path_.size() < 2) {
        // No points: nothing moves. One point: the target stands on it.
        segVelocity_ = Vec3();
        segSpeed_ = segLength_ = 0;
        if (!path_.empty())
            pose_.local = PointLocal(geo_, path_[0]);
        segStart_ = pose_.local;
        SetVelocity(segVelocity_);
        return;
    }
    if (segmentPending_)
        StartSegment(now);
    SetVelocity(segVelocity_);
    // Position comes from the segment's start and the elapsed time, not from adding up frames, so
    // rounding does not build up.
    const double t = now - segStartTime_;
    pose_.local.x = segStart_.x + segVelocity_.x * t;
    pose_.local.y = segStart_.y + segVelocity_.y * t;
    pose_.local.z = segStart_.z + segVelocity_.z * t;
}

// A segment takes its speed from the point it leaves and its heading from the point it goes to.
// The index wraps: with 3 points, segment 2 runs from point 2 back to point 0.
void TargetMotion::StartSegment(double now)
{
    const TargetWire::PathPoint& from = path_[segment_];
    const TargetWire::PathPoint& to = path_[(segment_ + 1) % path_.size()];
    segStart_ = PointLocal(geo_, from);
    const Vec3 end = PointLocal(geo_, to);
    const Vec3 d{end.x - segStart_.x, end.y - segStart_.y, end.z - segStart_.z};
    segLength_ = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    segSpeed_ = from.speed;
    // Coincident points make an empty segment: no direction, nothing to travel.
    if (segLength_ > 0)
        segVelocity_ =
            Vec3{segSpeed_ * d.x / segLength_, segSpeed_ * d.y / segLength_, segSpeed_ * d.z / segLength_};
    else
        segVelocity_ = Vec3();
    pose_.heading = TargetWire::PointHeading(to.heading);
    segStartTime_ = now;
    segmentPending_ = false;
}

void TargetMotion::AdvancePath(double now)
{
    if (path_.size() < 2 || segmentPending_)
        return;
    // A 10 m segment at 5 m/s ends once 2 s have passed; a segment of length 0 ends at once, while
    // speed 0 on a longer one holds the target there.
    if (segSpeed_ * (now - segStartTime_) >= segLength_) {
        segment_ = (segment_ + 1) % path_.size();
        segmentPending_ = true;
    }
}

void TargetMotion::Drive(double now, int speedStep, int turnStep)
{
    // A placement may have left any heading its int16 word can carry, so wrap fully.
    double heading = std::fmod(pose_.heading + turnStep * kTurnPerStep, 360.0);
    if (heading < 0)
        heading += 360.0;
    // Keeps the heading within 0 to 359.9: 359.95 becomes 0 when the turn step is positive, else
    // 359.9.
    if (heading > kMaxHeading)
        heading = turnStep > 0 ? 0.0 : kMaxHeading;
    pose_.heading = heading;

    // (distance, 0, 0) north-east-down, turned by the heading about the vertical.
    const double distance = speedStep * kMetresPerStep;
    // Speed step 100 gives 0.32 m per frame; at heading 90 all of it goes east.
    const double north = distance * std::cos(heading * kDegToRad);
    const double east = distance * std::sin(heading * kDegToRad);
    pose_.local.x += east;
    pose_.local.z -= north;

    // Without elapsed time there is no rate to compute, and the earlier velocity stays.
    const double dt = now - lastTime_;
    if (dt > 0)
        SetVelocity(Vec3{east / dt, 0, -north / dt});
}

void TargetMotion::Place(const TargetWire::PositionMessage& m)
{
    // Undoes the message's integer scaling: latitude 475000000 is 47.5 degrees, elevation 1500 is
    // 1.5 m.
    pose_.world = GeoPoint{m.latitude * 1e-7, m.longitude * 1e-7, m.elevation * 0.001};
    pose_.heading = m.heading * 0.1;
    pose_.local = geo_.ToLocal(pose_.world);
    pose_.velNorth = m.velNorth * 0.01;
    pose_.velEast = m.velEast * 0.01;
    pose_.velDown = m.velDown * 0.01;
}

void TargetMotion::SetVelocity(const Vec3& v)
{
    pose_.velNorth = -v.z;
    pose_.velEast = v.x;
    pose_.velDown = -v.y;
}
