/*
 * Plays a tracker board on a serial line: it sends status frames at a set rate and checks and
 * counts the frames that come in. The worker thread runs both ways: each tick applies due script
 * steps and calls sendStatus, while received bytes pass through feed, take and classify. The lock
 * state and its position are shared under mutex_ by the setter, the script and received lock and
 * release frames, so the latest change is what the next status frame reports. start() and stop()
 * bracket a run, and the line must stay open until stop() has joined the thread.
 */
#include "TrackerBoardEmulator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "PacedLine.h"
#include "ScriptStep.h"
#include "wire/TrackerBoard.h"

using namespace TrackerBoardWire;

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock, so a change of the system time does not disturb arrival times. The values
// compare only with others from this clock, not with a date.
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// True when every byte of frame in [from, to) is zero, except those in keep.
bool zeroExcept(const uint8_t* frame, int from, int to, std::initializer_list<int> keep)
{
    for (int i = from; i < to; ++i)
        if (frame[i] != 0 && std::find(keep.begin(), keep.end(), i) == keep.end())
            return false;
    return true;
}

// Reads three bytes, so the caller must have that many.
bool isHeader(const uint8_t* p)
{
    return p[0] == kBoardHeader1 && p[1] == kBoardHeader2 && p[2] == kBoardHeader3;
}

}  // namespace

TrackerBoardEmulator::~TrackerBoardEmulator()
{
    stop();
}

bool TrackerBoardEmulator::parseStep(const std::string& text, Step& step, std::string& error)
{
    std::istringstream in(text);
    std::string kind;
    if (!ScriptStep::readHead(in, text, step.at, kind, error))
        return false;
    if (kind == "lock") {
        long x = 0, y = 0;
        if (!(in >> x >> y) || std::labs(x) > 32767 || std::labs(y) > 32767) {
            error = "lock needs a picture position X Y (-32767..32767): " + text;
            return false;
        }
        step.lock = true;
        step.x = int16_t(x);
        step.y = int16_t(y);
    } else if (kind == "idle") {
        // Leaves x and y alone; applyDueSteps does not use them for an idle step.
        step.lock = false;
    } else {
        error = "unknown action '" + kind + "' (lock, idle): " + text;
        return false;
    }
    return ScriptStep::atEnd(in, text, error);
}

// Needs a whole frame at f. The kind means something only when true is returned: it may be set
// before a later test fails, or not at all when the header or checksum is wrong.
bool TrackerBoardEmulator::classify(const uint8_t* f, Kind& kind)
{
    if (!isHeader(f) || byteSum(f, kBfChecksum) != f[kBfChecksum])
        return false;
    switch (f[kBfKind]) {
    case kKindRelease:
        kind = Kind::Release;
        // Starts at 3 because the header is already checked, and stops short of the checksum. A
        // release may thus carry nothing but its kind byte.
        return zeroExcept(f, 3, kBfChecksum, {kBfKind});
    case kKindLock:
        kind = Kind::Lock;
        // Markers, flags and window must have their fixed values, while X and Y are free. Both
        // bytes of each coordinate are listed, as they are 16-bit words.
        return f[kLkMarker] == kLockMarker && f[kLkFlag1] == 1 && f[kLkFlag2] == 1 &&
               f[kLkWindow] == kLockWindow &&
               zeroExcept(
                   f, 3, kBfChecksum,
                   {kBfKind, kLkMarker, kLkX, kLkX + 1, kLkY, kLkY + 1, kLkFlag1, kLkFlag2, kLkWindow});
    case 0:
        kind = Kind::DefaultLock;
        return zeroExcept(f, 3, kBfChecksum, {});
    case kKindStatus: {
        kind = Kind::Status;
        if (f[kScMarker] != kStatusMarker)
            return false;
        // Bytes that must be zero in a status frame, among them the four after the pitch, which is
        // itself a 4-byte float.
        for (int i : {3, 4, kScSecond + 1, kScPitch + 4, kScPitch + 5, kScPitch + 6, kScPitch + 7})
            if (f[i] != 0)
                return false;
        // Only upper limits are tested, so a month or day of zero passes.
        return f[kScMonth] <= 12 && f[kScDay] <= 31 && f[kScHour] <= 23 && f[kScMinute] <= 59 &&
               f[kScSecond] <= 59;
    }
    default:
        return false;
    }
}

// Makes no checks of its own; take calls it only after classify has accepted the frame as a
// status.
TrackerBoardEmulator::BoardStatus TrackerBoardEmulator::decodeStatus(const uint8_t* f)
{
    BoardStatus s;
    s.year = le::readU16(f + kScYear);
    s.month = f[kScMonth];
    s.day = f[kScDay];
    s.hour = f[kScHour];
    s.minute = f[kScMinute];
    s.second = f[kScSecond];
    s.yaw = le::readF32(f + kScYaw);
    s.pitch = le::readF32(f + kScPitch);
    s.latitude = le::readF64(f + kScLatitude);
    s.longitude = le::readF64(f + kScLongitude);
    s.altitude = le::readF32(f + kScAltitude);
    return s;
}

bool TrackerBoardEmulator::start(SerialLine& line, const Options& options, std::string& error)
{
    if (!PacedLine::canStart(thread_.joinable(), line, options.rateHz, error))
        return false;
    line_ = &line;
    options_ = options;
    // Sorts the emulator's own copy, so callers may give steps in any order; those with equal
    // times keep theirs.
    std::stable_sort(options_.script.begin(), options_.script.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        locked_ = options.locked;
        x_ = options.x;
        y_ = options.y;
        nextStep_ = 0;
    }
    // Drops a partial frame from an earlier run, which would otherwise be joined to the first
    // bytes of this one. No lock is needed, as the worker is not running yet.
    pending_.clear();
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void TrackerBoardEmulator::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TrackerBoardEmulator::setLock(bool lock, int16_t x, int16_t y)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // The position is stored even when lock is false, but status frames then report 0, 0.
    locked_ = lock;
    x_ = x;
    y_ = y;
}

void TrackerBoardEmulator::setFrameHook(FrameHook hook)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Applies from the next frame on. The worker may already hold a copy of the old hook, so that
    // one can still run once after this returns.
    hook_ = std::move(hook);
}

TrackerBoardEmulator::Stats TrackerBoardEmulator::stats() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

bool TrackerBoardEmulator::latestStatus(BoardStatus& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    out = status_;
    return haveStatus_;
}

bool TrackerBoardEmulator::locked(int16_t* x, int16_t* y) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Either pointer may be null. When not locked, the position given is the last one stored, not
    // zero.
    if (x)
        *x = x_;
    if (y)
        *y = y_;
    return locked_;
}

void TrackerBoardEmulator::applyDueSteps(double elapsed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Needs the time order made in start(), as it stops at the first step not yet due. Steps that
    // fall due together are applied in turn, so the last one decides.
    while (nextStep_ < options_.script.size() && options_.script[nextStep_].at <= elapsed) {
        const Step& s = options_.script[nextStep_++];
        locked_ = s.lock;
        if (s.lock) {
            x_ = s.x;
            y_ = s.y;
        }
    }
}

void TrackerBoardEmulator::sendStatus()
{
    // The remaining bytes start as zero, so only the fields in use are set below.
    uint8_t f[kStatusFrameSize] = {kStatusHeader1, kStatusHeader2};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        le::writeI16(f + kBsX, locked_ ? x_ : 0);
        le::writeI16(f + kBsY, locked_ ? y_ : 0);
        f[kBsStatus] = locked_ ? kBoardTracking : 0;
        ++stats_.statusSent;
    }
    // Computed last, since it covers the fields just set. The write is outside the lock, so a slow
    // line does not hold up the setters.
    f[kBsChecksum] = byteSum(f, kBsChecksum);
    line_->write(f, sizeof f);
}

// The result tells feed how far to move on: true for a whole frame used, false for one that failed
// its checks.
bool TrackerBoardEmulator::take(const uint8_t* f, int64_t arrivalNs)
{
    Kind kind;
    const bool good = classify(f, kind);
    FrameHook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!good) {
            ++stats_.badFrames;
            return false;
        }
        switch (kind) {
        case Kind::Release:
            ++stats_.releaseFrames;
            // Without obey the frame is still counted and passed to the hook, but the lock state
            // stays with the setter and the script.
            if (options_.obey)
                locked_ = false;
            break;
        case Kind::Lock:
            ++stats_.lockFrames;
            if (options_.obey) {
                locked_ = true;
                x_ = le::readI16(f + kLkX);
                y_ = le::readI16(f + kLkY);
            }
            break;
        case Kind::DefaultLock:
            // Counted only: the lock state does not change, even with obey set.
            ++stats_.defaultLockFrames;
            break;
        case Kind::Status:
            ++stats_.statusFrames;
            status_ = decodeStatus(f);
            haveStatus_ = true;
            break;
        }
        // Copied so that the call below runs without the mutex. A hook may then call setLock() or
        // stats(), which would deadlock on the held lock. Its frame pointer leads into the receive
        // buffer, so it must copy what it wants to keep.
        hook = hook_;
    }
    if (hook)
        hook(kind, f, arrivalNs);
    return true;
}

// Cuts 48-byte frames starting with 7E 7E 44 out of the received bytes; after
// a frame that fails its checks the search goes on from its second byte.
void TrackerBoardEmulator::feed(const uint8_t* data, int n, int64_t arrivalNs)
{
    // Bytes left from the last read come first, so a frame may be split over several reads. With
    // one stray byte, a good frame of 48 and one byte more, the stray is skipped, the frame taken
    // and the last byte kept.
    pending_.insert(pending_.end(), data, data + n);
    size_t at = 0;
    uint64_t skipped = 0;
    while (pending_.size() - at >= 3) {
        if (!isHeader(pending_.data() + at)) {
            ++at;
            ++skipped;
            continue;
        }
        // A header without the rest of its frame stays in the buffer until more bytes arrive.
        if (pending_.size() - at < size_t(kBoardFrameSize))
            break;
        at += take(pending_.data() + at, arrivalNs) ? kBoardFrameSize : 1;
    }
    // Erased once at the end, as erasing per frame would move the rest of the buffer each time and
    // upset the offset.
    pending_.erase(pending_.begin(), pending_.begin() + long(at));
    if (skipped) {
        std::lock_guard<std::mutex> lock(mutex_);
        stats_.skippedBytes += skipped;
    }
}

void TrackerBoardEmulator::run()
{
    // The arrival time is read once per batch of bytes, so all frames completed by one read carry
    // the same time.
    PacedLine::run(
        *line_, options_.rateHz, stop_, 512,
        [this](double elapsed) {
            applyDueSteps(elapsed);
            sendStatus();
        },
        [this](const uint8_t* data, int n) { feed(data, n, nowNs()); });
}
