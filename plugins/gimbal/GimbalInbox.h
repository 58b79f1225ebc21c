#pragma once
// The records the gimbal's peers sent: written by the endpoint's receive
// thread, taken by the camera callback, both under one lock. Only the newest
// record of each kind is held, with a count of how many arrived.

#include <cstdint>
#include <mutex>

#include "wire/GimbalRecords.h"
#include "wire/TargetDatagrams.h"

class GimbalInbox
{
public:
    // Which records are taken: tracker reports in tracker-board mode, target
    // records in target mode. Set before the receive thread starts.
    void SetTargetMode(bool on);

    // Tracker state 1 (no lock), every count 0.
    void Reset();

    // Stores one record. False when it was ignored: shorter than its record,
    // an unknown type word, or a type that does not fit the mode.
    bool OnDatagram(const uint8_t* data, int length);

    // Copies the newest record out when its count differs from seen (the count
    // the caller processed last), and updates seen. False when there is nothing new.
    bool TakeCommand(uint32_t& seen, GimbalRecords::Command& out);
    bool TakeTarget(uint32_t& seen, TargetWire::PositionMessage& out);
    bool TakeTrackerReport(uint32_t& seen, GimbalRecords::TrackerReport& out);

    // Target mode's simulated tracker: the stored report takes this state
    // (when it is 1 or 2) and counts as new.
    void FollowLockRequest(uint8_t state);

    uint32_t Commands() const;
    uint32_t TrackerReports() const;
    uint32_t Targets() const;

private:
    mutable std::mutex lock_;
    bool targetMode_ = false;
    GimbalRecords::Command command_;
    uint32_t commandCount_ = 0;
    GimbalRecords::TrackerReport report_;
    uint32_t reportCount_ = 0;
    TargetWire::PositionMessage target_;
    uint32_t targetCount_ = 0;
};
