/*
 * Keeps the latest orders received for the target and hands them to the frame loop as snapshots.
 * OnDatagram checks a message, then stores it under the lock; Take copies the state under the same
 * lock. Drive steps and placements are not used up by Take, so one message stays in force on later
 * frames until another replaces it or changes the mode.
 */
#include "TargetInbox.h"

using namespace TargetWire;

TargetInbox::TargetInbox() = default;

bool TargetInbox::OnDatagram(const uint8_t* data, int length)
{
    if (data == nullptr || length < 1)
        return false;
    const size_t size = size_t(length);
    switch (data[0]) {
    case kTypePathList: {
        if (size < kPathHeaderSize)
            return false;
        const uint32_t count = le::readU32(data + kPathCountOffset);
        // Checking the count first bounds both the size computed below and the writes into
        // pending_.
        if (count > kMaxPathPoints)
            return false;
        if (size < kPathHeaderSize + kPathPointSize * count)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        for (uint32_t i = 0; i < count; ++i)
            pending_[i] = DecodePathPoint(data + kPathHeaderSize + kPathPointSize * i);
        // A newer list replaces one not yet taken; a count of 0 is accepted and empties the path.
        pendingCount_ = count;
        hasPending_ = true;
        state_.mode = kModePath;
        return true;
    }
    case kTypePathMode:
    case kTypePathModeAlt: {
        std::lock_guard<std::mutex> guard(lock_);
        state_.mode = kModePath;
        return true;
    }
    case kTypeDrive: {
        if (size < kDriveSize)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        // The byte is read as signed, so 255 means step -1.
        state_.speedStep = int8_t(data[kDriveSpeed]);
        state_.turnStep = int8_t(data[kDriveTurn]);
        state_.mode = kModeDrive;
        return true;
    }
    case kTypePlace: {
        if (size < kPlaceSize)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        state_.placement = DecodePosition(data + 1);
        state_.hasPlacement = true;
        state_.mode = kModePlaced;
        return true;
    }
    case kTypeShow: {
        if (size < kShowSize)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        state_.shown = data[kShowFlag] != 0;
        return true;
    }
    default:
        return false;
    }
}

void TargetInbox::Take(Snapshot& out)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only the State part is assigned, so out.path keeps its old contents and counts only when
    // hasPath is true.
    static_cast<State&>(out) = state_;
    // The path step alone takes a pending list; in the other modes it waits
    // for the next return to path mode.
    out.hasPath = hasPending_ && state_.mode == kModePath;
    if (out.hasPath) {
        out.path.assign(pending_.begin(), pending_.begin() + pendingCount_);
        hasPending_ = false;
    }
}

void TargetInbox::Reset()
{
    std::lock_guard<std::mutex> guard(lock_);
    state_ = State();
    hasPending_ = false;
    pendingCount_ = 0;
}
