/*
 * Keeps the latest record of each kind for a reader that polls. OnDatagram decodes a datagram,
 * stores it and raises that kind's count; the Take methods compare the count with the caller's own
 * and copy the record out. In target mode FollowLockRequest stands in for the tracker board by
 * raising the report count itself.
 */
#include "GimbalInbox.h"

using namespace GimbalRecords;

void GimbalInbox::SetTargetMode(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    targetMode_ = on;
}

void GimbalInbox::Reset()
{
    // Callers keep their own seen counts, so this belongs before the first take: a caller at 7
    // would treat the 0 as new.
    std::lock_guard<std::mutex> guard(lock_);
    command_ = Command();
    commandCount_ = 0;
    report_ = TrackerReport();
    report_.state = kTrackerNoLock;
    reportCount_ = 0;
    target_ = TargetWire::PositionMessage();
    targetCount_ = 0;
}

bool GimbalInbox::OnDatagram(const uint8_t* data, int length)
{
    uint32_t type = 0;
    if (!TypeOf(data, length, &type))
        return false;
    if (type == kTypeCommand) {
        Command c;
        if (!DecodeCommand(data, length, &c))
            return false;
        // Decoding is finished before the lock is taken, so a bad record changes nothing and the
        // reader waits only for a copy.
        std::lock_guard<std::mutex> guard(lock_);
        command_ = c;
        ++commandCount_;
        return true;
    }
    if (type == kTypeTrackerReport) {
        TrackerReport r;
        if (!DecodeTrackerReport(data, length, &r))
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        if (targetMode_)
            return false;
        report_ = r;
        ++reportCount_;
        return true;
    }
    if (type == kTypeTarget) {
        if (length < int(TargetWire::kTargetRecordSize))
            return false;
        const TargetWire::PositionMessage m = TargetWire::DecodePosition(data + kTargetBodyOffset);
        std::lock_guard<std::mutex> guard(lock_);
        if (!targetMode_)
            return false;
        target_ = m;
        ++targetCount_;
        return true;
    }
    return false;
}

bool GimbalInbox::TakeCommand(uint32_t& seen, Command& out)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Tests for a difference, not for a larger count, so wrapping is harmless. If seen is 4 and
    // the count 7, the caller gets the seventh record and the two before it are lost.
    if (commandCount_ == seen)
        return false;
    seen = commandCount_;
    out = command_;
    return true;
}

bool GimbalInbox::TakeTarget(uint32_t& seen, TargetWire::PositionMessage& out)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (targetCount_ == seen)
        return false;
    seen = targetCount_;
    out = target_;
    return true;
}

bool GimbalInbox::TakeTrackerReport(uint32_t& seen, TrackerReport& out)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (reportCount_ == seen)
        return false;
    seen = reportCount_;
    out = report_;
    return true;
}

void GimbalInbox::FollowLockRequest(uint8_t state)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (state == kTrackerNoLock || state == kTrackerTracking)
        report_.state = state;
    // Counts even when the state was not accepted, so the reader then takes the old report again.
    ++reportCount_;
}

uint32_t GimbalInbox::Commands() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return commandCount_;
}

uint32_t GimbalInbox::TrackerReports() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return reportCount_;
}

uint32_t GimbalInbox::Targets() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return targetCount_;
}
