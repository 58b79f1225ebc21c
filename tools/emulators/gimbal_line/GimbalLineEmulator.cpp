/*
 * Plays the sending end of a gimbal serial line from a worker thread that also decodes what comes
 * back. On each tick PacedLine::run has the due script steps applied and the frames sent; bytes
 * received go through the parser, which hands frames to onFrame. Setters, script steps and decoded
 * feedback meet in fields guarded by mutex_, and sendFrames copies what it needs under the lock
 * but writes to the line without it. A run goes from start() to stop(), which joins the thread,
 * and the line must stay open in between.
 */
#include "GimbalLineEmulator.h"

#include <cmath>
#include <ctime>
#include <sstream>

#include "wire/Frame.h"
#include "wire/GimbalLine.h"
#include "GpsTime.h"
#include "PacedLine.h"
#include "ScriptStep.h"

using namespace GimbalLineWire;

namespace {

// A frame from items given as (id, data); built here rather than with the
// frame library's builders, whose one result buffer the console's gimbal
// handler may be using in the same process.
std::vector<uint8_t> frameOf(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& items)
{
    // The third byte holds the place of the length, which is known only once the items are in.
    std::vector<uint8_t> f{FrameWire::kSync1, FrameWire::kSync2, 0};
    for (const auto& item : items) {
        f.push_back(item.first);
        f.push_back(uint8_t(item.second.size()));
        f.insert(f.end(), item.second.begin(), item.second.end());
    }
    // Counts the items and the CRC but not the header. The CRC is not appended yet, hence the
    // added kCrcSize. It has to be set before the CRC is computed, which covers this byte as well.
    f[FrameWire::kLengthOffset] = uint8_t(f.size() - FrameWire::kHeaderSize + FrameWire::kCrcSize);
    // Runs from the first sync byte to the last item byte. The count is passed as one byte, so
    // header and items together must stay below 256 bytes.
    const uint16_t crc = crc16(f.data(), uint8_t(f.size()));
    f.resize(f.size() + FrameWire::kCrcSize);
    le::writeU16(&f[f.size() - FrameWire::kCrcSize], crc);
    return f;
}

// Rounds to the nearest unit, where a plain cast would cut towards zero: 12.3456 m times 1000
// gives 12346, not 12345. The product must fit 32 bits; a longitude of 180 times 1e7 is 1.8e9,
// under the limit of 2147483647.
int32_t scaled(double value, double factor)
{
    return int32_t(std::lround(value * factor));
}

}  // namespace

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// first. The line must still exist at this point.
GimbalLineEmulator::~GimbalLineEmulator()
{
    stop();
}

uint32_t GimbalLineEmulator::packedNow()
{
    // Broken down as UTC into a local tm, as gmtime_r shares no static buffer with other threads.
    // A tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    GpsTime g;
    g.year = t.tm_year + 1900;
    g.month = t.tm_mon + 1;
    g.day = t.tm_mday;
    g.hour = t.tm_hour;
    g.minute = t.tm_min;
    g.second = t.tm_sec;
    return g.pack();
}

// Reads the time and the action word first, then what that action needs; "2 rates 100 -50" gives
// value1 100 and value2 -50 at 2 s. On false the step may be partly filled and must not be used.
bool GimbalLineEmulator::parseStep(const std::string& text, Step& step, std::string& error)
{
    std::istringstream in(text);
    std::string kind;
    if (!ScriptStep::readHead(in, text, step.at, kind, error))
        return false;
    long a = 0, b = 0;
    if (kind == "rates") {
        // Read as long so that a number too big for 16 bits is refused here rather than wrapped by
        // the casts below. The range is symmetric, so -32768 is refused too.
        if (!(in >> a >> b) || std::labs(a) > 32767 || std::labs(b) > 32767) {
            error = "rates needs two rate words (-32767..32767): " + text;
            return false;
        }
        step.kind = Step::Kind::Rates;
        step.value1 = int16_t(a);
        step.value2 = int16_t(b);
    } else if (kind == "zoom") {
        std::string dir;
        in >> dir;
        if (dir != "up" && dir != "down") {
            error = "zoom needs up or down: " + text;
            return false;
        }
        step.kind = Step::Kind::Zoom;
        step.zoom = dir == "up" ? 1 : -1;
    } else if (kind == "mode") {
        long sub = -1;
        if (!(in >> sub) || sub < 0 || sub > 255) {
            error = "mode needs a sub-command 0..255: " + text;
            return false;
        }
        in >> a >> b;
        // Both values are optional: a missing one keeps its 0, so "mode 18" becomes sub-command 18
        // with values 0 and 0.
        if (std::labs(a) > 32767 || std::labs(b) > 32767) {
            error = "mode values are 16-bit words: " + text;
            return false;
        }
        step.kind = Step::Kind::Mode;
        step.sub = uint8_t(sub);
        step.value1 = int16_t(a);
        step.value2 = int16_t(b);
    } else if (kind == "position") {
        Navigation& n = step.position;
        if (!(in >> n.latitude >> n.longitude >> n.altitude) || std::fabs(n.latitude) > 90 ||
            std::fabs(n.longitude) > 180) {
            error = "position needs latitude, longitude (degrees) and altitude (metres): " + text;
            return false;
        }
        step.kind = Step::Kind::Position;
    } else {
        error = "unknown action '" + kind + "' (rates, zoom, mode, position): " + text;
        return false;
    }
    return ScriptStep::atEnd(in, text, error);
}

bool GimbalLineEmulator::start(SerialLine& line, const Options& options, std::string& error)
{
    // A thread that has ended still counts as joinable until stop() joins it, and assigning a new
    // one over it would terminate the program. So this test comes before anything is changed.
    if (!PacedLine::canStart(thread_.joinable(), line, options.rateHz, error))
        return false;
    line_ = &line;
    options_ = options;
    {
        // Rates, navigation and script position start afresh. Totals, last feedback, an unsent
        // zoom request and queued modes are kept, so a mode queued before start() goes out with
        // the first frames.
        std::lock_guard<std::mutex> lock(mutex_);
        pitchRate_ = options.pitchRate;
        yawRate_ = options.yawRate;
        navigation_ = options.navigation;
        nextStep_ = 0;
    }
    parser_.setListener(this);
    // Cleared before the thread exists; otherwise a second run could see the true left by the last
    // stop() and end at once.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// May be called again or without a start: then there is no thread to join. Once it returns, the
// worker no longer touches the line.
void GimbalLineEmulator::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void GimbalLineEmulator::setRates(int16_t pitchRate, int16_t yawRate)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pitchRate_ = pitchRate;
    yawRate_ = yawRate;
}

void GimbalLineEmulator::requestZoom(int direction)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the sign counts. There is one slot, so a new request replaces an unsent one and 0
    // cancels it.
    zoomRequest_ = direction > 0 ? 1 : direction < 0 ? -1 : 0;
}

void GimbalLineEmulator::sendMode(uint8_t sub, int16_t value1, int16_t value2)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued, unlike zoom: every call is sent, in order.
    modes_.push_back({sub, value1, value2});
}

void GimbalLineEmulator::setNavigation(const Navigation& navigation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    navigation_ = navigation;
}

GimbalLineEmulator::Stats GimbalLineEmulator::stats() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

bool GimbalLineEmulator::latest(Feedback& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Written even when false is returned; out then holds the defaults.
    out = feedback_;
    return haveFeedback_;
}

void GimbalLineEmulator::applyDueSteps(double elapsed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Relies on the script being in time order, as it stops at the first step not yet due. With
    // steps at 1, 1 and 3 s and 1.02 s elapsed, the first two are applied and the third waits. Of
    // several rates or zoom steps due together the last one wins, while modes are all queued.
    while (nextStep_ < options_.script.size() && options_.script[nextStep_].at <= elapsed) {
        const Step& s = options_.script[nextStep_++];
        switch (s.kind) {
        case Step::Kind::Rates:
            pitchRate_ = s.value1;
            yawRate_ = s.value2;
            break;
        case Step::Kind::Zoom:
            zoomRequest_ = s.zoom;
            break;
        case Step::Kind::Mode:
            modes_.push_back({s.sub, s.value1, s.value2});
            break;
        case Step::Kind::Position:
            // Copied one by one so that the navigation time set at the start is kept; a step's own
            // time field is not used.
            navigation_.latitude = s.position.latitude;
            navigation_.longitude = s.position.longitude;
            navigation_.altitude = s.position.altitude;
            break;
        }
    }
}

void GimbalLineEmulator::write(const std::vector<uint8_t>& frame)
{
    line_->write(frame.data(), frame.size());
}

void GimbalLineEmulator::sendFrames()
{
    Navigation nav;
    int16_t pitch, yaw;
    int zoom;
    std::vector<PendingMode> modes;
    {
        // The lock is held only for the copy, so setters do not wait for serial writes. Zeroing
        // the zoom request and swapping out the queue makes each go out once.
        std::lock_guard<std::mutex> lock(mutex_);
        nav = navigation_;
        pitch = pitchRate_;
        yaw = yawRate_;
        zoom = zoomRequest_;
        zoomRequest_ = 0;
        modes.swap(modes_);
    }
    // Navigation and command items travel in frames of their own, as short
    // frames (length byte up to 60) mark the gimbal line for auto-detection.
    std::vector<uint8_t> navData(kNavMinLength, 0);
    le::writeI32(navData.data() + kNavLatitude, scaled(nav.latitude, 1e7));
    le::writeI32(navData.data() + kNavLongitude, scaled(nav.longitude, 1e7));
    le::writeI32(navData.data() + kNavAltitude, scaled(nav.altitude, 1000));
    // With no time set, the clock is read anew for each frame; a given time is repeated unchanged.
    le::writeU32(navData.data() + kNavTime, nav.time ? nav.time : packedNow());
    write(frameOf({{kNavigationItem, navData}}));

    std::vector<uint8_t> cmd(kCmdMinLength, 0);
    le::writeI16(cmd.data() + kCmdValue1, pitch);
    le::writeI16(cmd.data() + kCmdValue2, yaw);
    le::writeI16(cmd.data() + kCmdZoom, int16_t(zoom));
    write(frameOf({{kCommandItem, cmd}}));

    for (const PendingMode& m : modes) {
        std::vector<uint8_t> data(kModeValuesMinLength, 0);
        data[kModeSubCommand] = m.sub;
        le::writeI16(data.data() + kModeValue1, m.value1);
        le::writeI16(data.data() + kModeValue2, m.value2);
        write(frameOf({{kModeItem, data}}));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ++stats_.navigationSent;
    ++stats_.commandsSent;
    stats_.modeItemsSent += modes.size();
    // Atomic because takeCommandCount() reads and clears it without the mutex.
    commandsSinceTake_.fetch_add(1);
}

void GimbalLineEmulator::run()
{
    // Both callbacks use this object from the worker. The parser has no lock: after start() it is
    // used only here.
    PacedLine::run(
        *line_, options_.rateHz, stop_, 256,
        [this](double elapsed) {
            applyDueSteps(elapsed);
            sendFrames();
        },
        [this](const uint8_t* data, int n) { parser_.feed(data, unsigned(n)); });
}

void GimbalLineEmulator::onFrame(bool valid, uchar* frame, int frameLen)
{
    if (!valid) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++stats_.feedbackBad;
        return;
    }
    // Walk the items within the frame; a feedback frame holds 0x20 then 0x90.
    const uchar* end = frame + frameLen - FrameWire::kCrcSize;
    const uchar* fb = nullptr;
    const uchar* an = nullptr;
    // The walk ends at the CRC. An item whose stated length runs past it stops the walk, but items
    // found before it still count.
    for (const uchar* item = frame + FrameWire::kItemsOffset; item + FrameWire::kItemHeaderSize <= end;) {
        const int n = item[FrameWire::kItemLengthOffset];
        const uchar* data = item + FrameWire::kItemDataOffset;
        if (data + n > end)
            break;
        // The length must match exactly, since the fields are read at fixed offsets; an item of
        // another length is treated as absent.
        if (item[FrameWire::kItemIdOffset] == kFeedbackItem && n == kFbLength)
            fb = data;
        if (item[FrameWire::kItemIdOffset] == kAnglesItem && n == kAnLength)
            an = data;
        item = data + n;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fb && !an) {
        ++stats_.otherFrames;
        return;
    }
    // Feedback needs both items, so one alone is counted as bad and changes nothing in the stored
    // feedback.
    if (!fb || !an) {
        ++stats_.feedbackBad;
        return;
    }
    Feedback f;
    f.status = fb[kFbTracking];
    f.pitchHundredths = le::readI16(fb + kFbPitch);
    f.yawHundredths = le::readI16(fb + kFbYaw);
    f.tracking = an[kAnTracking] == 1;
    // Angles and rates arrive as thousandths: 12500 is 12.5 degrees. The 0x20 angles above stay in
    // their raw hundredths.
    f.pitch = le::readI32(an + kAnPitch) / 1000.0;
    f.yaw = le::readI32(an + kAnYaw) / 1000.0;
    f.rateX = le::readI32(an + kAnRateX) / 1000.0;
    f.rateY = le::readI32(an + kAnRateY) / 1000.0;
    f.rateZ = le::readI32(an + kAnRateZ) / 1000.0;
    feedback_ = f;
    haveFeedback_ = true;
    ++stats_.feedbackGood;
    feedbackSinceTake_.fetch_add(1);
}
