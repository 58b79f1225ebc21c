/*
 * Closes a control loop over the serial line. start loads the keys, sets up both ciphers and
 * launches the thread, where run alternates between sending a command once a period and feeding
 * received bytes to the parser. Good frames reach onFrame, which stores the readout that
 * sendCommand uses for its next hover command. lock_ guards the statistics, the latest readout and
 * the hooks, while atomics carry the pulse overrides, altitude and counters between threads.
 */
#include "FcsEmulator.h"

#include <chrono>
#include <cstdio>

#include "CommandCodec.h"
#include "LinkKeyFile.h"
#include "SensorCodec.h"

using namespace vkflight;
using namespace vkflight::wire;

namespace {
constexpr uint16_t kNoOverride = 0xFFFF;
}

FcsEmulator::FcsEmulator()
{
    // Zero would be a real override that holds a motor at pulse 0, so the slots need the marker
    // before the first command.
    for (auto& o : overrides_)
        o = kNoOverride;
    parser_.setListener(this);
}

FcsEmulator::~FcsEmulator()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program.
    stop();
}

int64_t FcsEmulator::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool FcsEmulator::start(SerialLine& line, const Options& options, std::string& error)
{
    // An earlier run has to be over before its ciphers, line and options are replaced.
    stop();
    LinkKeys keys;
    std::string warning;
    if (!LinkKeyFile::load(options.keyFile, keys, error, &warning))
        return false;
    if (!warning.empty())
        std::fprintf(stderr, "tolvo_fcs_emulator: %s\n", warning.c_str());
    commandKey_.reset(new Aes128(keys.command));
    sensorKey_.reset(new Aes128(keys.sensor));
    // The ciphers are built by now, so the plain keys need not stay in memory.
    keys.wipe();
    if (!commandKey_->valid() || !sensorKey_->valid()) {
        error = "the cipher could not be set up";
        return false;
    }
    // Set before the thread exists, so run can read the line and options without a lock.
    line_ = &line;
    options_ = options;
    altitude_ = options.altitude;
    running_ = true;
    thread_ = std::thread(&FcsEmulator::run, this);
    return true;
}

void FcsEmulator::stop()
{
    // The flag goes first, or the join would wait forever. The hooks run on this thread, so they
    // must not call stop: a thread cannot join itself.
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

void FcsEmulator::setMotorPulse(int motor, uint16_t pulse)
{
    // Motors count from 1 and the array from 0; a number out of range is ignored.
    if (motor >= 1 && motor <= int(cmd::kMotorCount))
        overrides_[motor - 1] = pulse;
}

void FcsEmulator::setAltitude(double metres)
{
    altitude_ = metres;
}

void FcsEmulator::setSensorHook(SensorHook hook)
{
    std::lock_guard<std::mutex> g(lock_);
    sensorHook_ = std::move(hook);
}

void FcsEmulator::setCommandHook(CommandHook hook)
{
    std::lock_guard<std::mutex> g(lock_);
    commandHook_ = std::move(hook);
}

FcsEmulator::Stats FcsEmulator::stats() const
{
    std::lock_guard<std::mutex> g(lock_);
    return stats_;
}

bool FcsEmulator::latest(SensorReadout& out) const
{
    std::lock_guard<std::mutex> g(lock_);
    // Written even before the first sensor frame, when it holds defaults, so callers must go by
    // the return value.
    out = latest_;
    return haveLatest_;
}

void FcsEmulator::run()
{
    // A rate of 100 Hz gives 10,000,000 ns.
    const int64_t period = int64_t(1e9 / (options_.rateHz > 0 ? options_.rateHz : 100));
    int64_t next = nowNs();
    uint8_t buf[256];
    while (running_) {
        const int64_t now = nowNs();
        if (now >= next) {
            sendCommand();
            next += period;
            if (next < now)
                next = now + period;  // fell behind: do not burst
        }
        // Cut to whole milliseconds, so the read ends a little early rather than late: with 9.7 ms
        // left it waits at most 9.
        const int waitMs = int((next - nowNs()) / 1000000);
        const int n = line_->read(buf, sizeof buf, waitMs < 0 ? 0 : waitMs);
        if (n > 0)
            parser_.feed(buf, unsigned(n));
    }
}

void FcsEmulator::sendCommand()
{
    uint8_t block[kCommandBlockSize] = {};
    block[cmd::kType] = uint8_t(options_.aircraftType);
    uint16_t pulses[cmd::kMotorCount] = {};
    const int64_t now = nowNs();
    if (options_.mode == Mode::Hover) {
        SensorReadout s;
        if (latest(s)) {
            // The first command has no predecessor to measure from and takes the nominal period.
            const double dt = lastCommandNs_ ? (now - lastCommandNs_) / 1e9 : 1.0 / options_.rateHz;
            controller_.setTarget(altitude_);
            controller_.update(s, dt, pulses);
        } else {
            // With no readout yet there is nothing to steer by, so the first four motors get a
            // fixed 1000.
            for (int i = 0; i < 4; ++i)
                pulses[i] = 1000;
        }
    } else {
        for (int i = 0; i < 4; ++i)
            pulses[i] = options_.pulse;
    }
    lastCommandNs_ = now;
    // Overrides are applied last and to every motor, so they win in both modes. Each is read once,
    // so a change from another thread cannot fall between the test and the use.
    for (size_t i = 0; i < cmd::kMotorCount; ++i) {
        const uint16_t o = overrides_[i];
        if (o != kNoOverride)
            pulses[i] = o;
        le::writeU16(block + cmd::kMotorPulse + 2 * i, pulses[i]);
    }
    for (size_t i = 0; i < cmd::kServoCount; ++i)
        le::writeU16(block + cmd::kServoPulse + 2 * i, 1500);

    uint8_t item[kCommandBlockSize];
    if (!CommandCodec::encode(*commandKey_, block, item))
        return;
    uint8_t frame[kCommandFrameSize];
    // Also true when the line dropped the frame because the peer was not reading, so the counts
    // are of commands handed over, not received.
    const bool ok = line_->write(frame, CommandCodec::buildFrame(item, frame));
    const int64_t written = nowNs();
    CommandHook hook;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (ok)
            ++stats_.commandsSent;
        // Copied under the lock but called after it is released, so a hook can call stats() or
        // replace itself without a deadlock.
        hook = commandHook_;
    }
    if (ok)
        ++commandsSinceTake_;
    if (ok && hook)
        hook(block, written);
}

void FcsEmulator::onFrame(bool valid, uchar* frame, int frameLen)
{
    // Taken before the deciphering, so that work does not count as link delay.
    const int64_t arrival = nowNs();
    const uint8_t *enc = nullptr, *rotor = nullptr, *constant = nullptr;
    if (!valid) {
        std::lock_guard<std::mutex> g(lock_);
        ++stats_.framesBad;
        return;
    }
    if (frameLen > int(kSensorItemOffset) && frame[kSensorItemOffset] != kSensorItemId) {
        std::lock_guard<std::mutex> g(lock_);
        ++stats_.otherFrames;
        return;
    }
    uint8_t plain[kSensorBlockSize];
    // The order matters: enc points into the frame only once parseFrame has succeeded.
    if (SensorCodec::parseFrame(frame, size_t(frameLen), &enc, &rotor, &constant) !=
            SensorCodec::ParseResult::Ok ||
        !SensorCodec::decodeBlock(*sensorKey_, enc, plain)) {
        std::lock_guard<std::mutex> g(lock_);
        ++stats_.framesBad;
        return;
    }
    const SensorReadout s = SensorReadout::decode(plain, rotor);
    SensorHook hook;
    {
        std::lock_guard<std::mutex> g(lock_);
        ++stats_.framesGood;
        latest_ = s;
        haveLatest_ = true;
        hook = sensorHook_;
    }
    ++framesSinceTake_;
    if (hook)
        hook(s, arrival);
}
