#pragma once
// The target's motion, one step per drawn frame: along a looped path of
// points, by per-frame drive steps, or placed where a peer says.

#include <cstddef>
#include <vector>

#include "TargetGeo.h"
#include "TargetInbox.h"
#include "wire/TargetDatagrams.h"

struct TargetPose
{
    Vec3 local;
    GeoPoint world;
    double heading = 0;                             // degrees
    double velNorth = 0, velEast = 0, velDown = 0;  // metres per second
};

class TargetMotion
{
public:
    // Per-frame drive factors: degrees per turn step, metres per speed step.
    static constexpr double kTurnPerStep = 0.5 * 0.05;
    static constexpr double kMetresPerStep = 0.1 * 0.032;
    static constexpr double kMaxHeading = 359.9;

    explicit TargetMotion(const TargetGeo& geo);

    // First frame: the target starts where the aircraft stands.
    void Begin(double now, const Vec3& aircraftLocal);

    // One frame: takes what the peers sent, moves the target, then advances
    // along the path when the current segment is done.
    void Step(double now, const TargetInbox::Snapshot& input);

    const TargetPose& Pose() const { return pose_; }
    size_t Segment() const { return segment_; }
    size_t PathSize() const { return path_.size(); }

private:
    void PathStep(double now, const TargetInbox::Snapshot& input);
    void StartSegment(double now);
    void Drive(double now, int speedStep, int turnStep);
    void Place(const TargetWire::PositionMessage& m);
    void AdvancePath(double now);
    void SetVelocity(const Vec3& localVelocity);

    const TargetGeo& geo_;
    TargetPose pose_;
    std::vector<TargetWire::PathPoint> path_;
    size_t segment_ = 0;
    bool segmentPending_ = false;
    Vec3 segStart_;
    Vec3 segVelocity_;  // local frame
    double segLength_ = 0;
    double segSpeed_ = 0;
    double segStartTime_ = 0;
    double lastTime_ = 0;
};
