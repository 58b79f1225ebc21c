#include "TargetInbox.h"

using namespace TargetWire;

TargetInbox::TargetInbox() = default;

bool TargetInbox::OnDatagram(const uint8_t* data, int length) {
    if (data == nullptr || length < 1) return false;
    const size_t size = size_t(length);
    switch (data[0]) {
    case kTypePathList: {
        if (size < kPathHeaderSize) return false;
        const uint32_t count = le::readU32(data + kPathCountOffset);
        if (count > kMaxPathPoints) return false;
        if (size < kPathHeaderSize + kPathPointSize * count) return false;
        std::lock_guard<std::mutex> guard(lock_);
        for (uint32_t i = 0; i < count; ++i)
            pending_[i] = DecodePathPoint(data + kPathHeaderSize + kPathPointSize * i);
        pendingCount_ = count;
        hasPending_ = true;
        mode_ = kModePath;
        return true;
    }
    case kTypePathMode:
    case kTypePathModeAlt: {
        std::lock_guard<std::mutex> guard(lock_);
        mode_ = kModePath;
        return true;
    }
    case kTypeDrive: {
        if (size < kDriveSize) return false;
        std::lock_guard<std::mutex> guard(lock_);
        speedStep_ = int8_t(data[kDriveSpeed]);
        turnStep_ = int8_t(data[kDriveTurn]);
        mode_ = kModeDrive;
        return true;
    }
    case kTypePlace: {
        if (size < kPlaceSize) return false;
        std::lock_guard<std::mutex> guard(lock_);
        placement_ = DecodePosition(data + 1);
        hasPlacement_ = true;
        mode_ = kModePlaced;
        return true;
    }
    case kTypeShow: {
        if (size < kShowSize) return false;
        std::lock_guard<std::mutex> guard(lock_);
        shown_ = data[kShowFlag] != 0;
        return true;
    }
    default:
        return false;
    }
}

void TargetInbox::Take(Snapshot& out) {
    std::lock_guard<std::mutex> guard(lock_);
    out.mode = mode_;
    out.speedStep = speedStep_;
    out.turnStep = turnStep_;
    out.shown = shown_;
    out.hasPlacement = hasPlacement_;
    out.placement = placement_;
    // The path step alone takes a pending list; in the other modes it waits
    // for the next return to path mode.
    out.hasPath = hasPending_ && mode_ == kModePath;
    if (out.hasPath) {
        out.path.assign(pending_.begin(), pending_.begin() + pendingCount_);
        hasPending_ = false;
    }
}

void TargetInbox::Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    mode_ = kModePath;
    speedStep_ = turnStep_ = 0;
    shown_ = false;
    hasPlacement_ = false;
    placement_ = PositionMessage();
    hasPending_ = false;
    pendingCount_ = 0;
}
