#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SerialLine.h"

// Speaks as the video tracker board on a serial line: sends 8-byte status
// frames at a set rate, idle or locked on a position in the picture, and
// decodes, checks and counts the 48-byte release, lock and status frames the
// console sends it. The lock follows a script, or what the lock and release
// frames tell it. Runs on a thread of its own.
class TrackerBoardEmulator
{
public:
    // A scripted change of the lock, at a time after the start.
    struct Step
    {
        double at = 0;  // seconds
        bool lock = false;
        int16_t x = 0, y = 0;  // picture position, y counted downwards
    };

    struct Options
    {
        double rateHz = 50;
        bool locked = false;
        int16_t x = 0, y = 0;
        bool obey = true;  // lock and release frames change the lock
        std::vector<Step> script;
    };

    enum class Kind { Release, Lock, DefaultLock, Status };

    // The last status frame (frame C) received.
    struct BoardStatus
    {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        float yaw = 0, pitch = 0;  // degrees
        double latitude = 0, longitude = 0;
        float altitude = 0;
    };

    struct Stats
    {
        uint64_t statusSent = 0;         // 8-byte frames sent
        uint64_t releaseFrames = 0;      // frame A
        uint64_t lockFrames = 0;         // frame B asking for a lock
        uint64_t defaultLockFrames = 0;  // frame B in its default form
        uint64_t statusFrames = 0;       // frame C
        uint64_t badFrames = 0;          // checksum, kind or constant bytes wrong
        uint64_t skippedBytes = 0;       // bytes outside any frame
    };

    // Each frame received with a good checksum and constants, on the
    // emulator's thread; arrivalNs on the steady clock.
    using FrameHook = std::function<void(Kind, const uint8_t* frame, int64_t arrivalNs)>;

    TrackerBoardEmulator() = default;
    ~TrackerBoardEmulator();

    // The line stays owned by the caller and must outlive the run.
    bool start(SerialLine& line, const Options& options, std::string& error);
    void stop();

    // Any thread.
    void setLock(bool lock, int16_t x, int16_t y);
    void setFrameHook(FrameHook hook);
    Stats stats() const;
    bool latestStatus(BoardStatus& out) const;
    // Whether the board is locked now, and where.
    bool locked(int16_t* x = nullptr, int16_t* y = nullptr) const;

    // Parses "T lock X Y" or "T idle"; false with a reason otherwise.
    static bool parseStep(const std::string& text, Step& step, std::string& error);

    // Checks a 48-byte frame; false when its checksum, kind or constant bytes are wrong.
    static bool classify(const uint8_t* frame, Kind& kind);
    static BoardStatus decodeStatus(const uint8_t* frame);

private:
    void run();
    void applyDueSteps(double elapsed);
    void sendStatus();
    void feed(const uint8_t* data, int n, int64_t arrivalNs);
    bool take(const uint8_t* frame, int64_t arrivalNs);

    SerialLine* line_ = nullptr;
    Options options_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::vector<uint8_t> pending_;  // received bytes not yet cut into frames

    mutable std::mutex mutex_;  // guards everything below
    bool locked_ = false;
    int16_t x_ = 0, y_ = 0;
    size_t nextStep_ = 0;
    BoardStatus status_;
    bool haveStatus_ = false;
    Stats stats_;
    FrameHook hook_;
};
