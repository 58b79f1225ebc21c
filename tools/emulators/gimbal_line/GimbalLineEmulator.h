#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QNProtocolBase.h"
#include "SerialLine.h"

// Speaks as the FCS's gimbal line on a serial line: at a set rate it sends a
// navigation frame (item 0x01) and a gimbal command frame (item 0x40) with
// the current rate commands and any pending zoom request; scripted steps
// change the rates, request zoom steps or send mode items (0x60). It decodes
// the feedback frames (items 0x20 and 0x90) that come back. Runs on a thread
// of its own.
class GimbalLineEmulator : public Parselistener
{
public:
    struct Navigation
    {
        double latitude = 0;   // degrees
        double longitude = 0;  // degrees
        double altitude = 0;   // metres
        uint32_t time = 0;     // packed date and time; 0 = the system clock's UTC time
    };

    // One scripted action, at a time after the start.
    struct Step
    {
        enum class Kind { Rates, Zoom, Mode, Position };
        double at = 0;  // seconds
        Kind kind = Kind::Rates;
        int16_t value1 = 0;   // Rates: pitch rate word; Mode: value 1
        int16_t value2 = 0;   // Rates: yaw rate word; Mode: value 2
        int zoom = 0;         // Zoom: +1 up, -1 down
        uint8_t sub = 0;      // Mode: sub-command
        Navigation position;  // Position
    };

    struct Options
    {
        double rateHz = 50;
        Navigation navigation;
        int16_t pitchRate = 0;  // rate words, +-10000 is +-30 degrees/s
        int16_t yawRate = 0;
        std::vector<Step> script;
    };

    // What the last feedback frame said.
    struct Feedback
    {
        bool tracking = false;                           // item 0x90's flag
        uint8_t status = 0;                              // item 0x20's copy of the status byte
        double pitch = 0;                                // degrees (item 0x90)
        double yaw = 0;                                  // degrees (item 0x90)
        double rateX = 0, rateY = 0, rateZ = 0;          // degrees/s
        int16_t pitchHundredths = 0, yawHundredths = 0;  // item 0x20
    };

    struct Stats
    {
        uint64_t commandsSent = 0;
        uint64_t navigationSent = 0;
        uint64_t modeItemsSent = 0;
        uint64_t feedbackGood = 0;
        uint64_t feedbackBad = 0;  // CRC or layout failures
        uint64_t otherFrames = 0;
    };

    GimbalLineEmulator() = default;
    ~GimbalLineEmulator() override;

    // The line stays owned by the caller and must outlive the run.
    bool start(SerialLine& line, const Options& options, std::string& error);
    void stop();

    // Any thread: applied from the next frame on.
    void setRates(int16_t pitchRate, int16_t yawRate);
    void requestZoom(int direction);
    void sendMode(uint8_t sub, int16_t value1, int16_t value2);
    void setNavigation(const Navigation& navigation);

    Stats stats() const;
    uint64_t takeFeedbackCount() { return feedbackSinceTake_.exchange(0); }
    uint64_t takeCommandCount() { return commandsSinceTake_.exchange(0); }
    bool latest(Feedback& out) const;

    // Parses "T rates P Y", "T zoom up|down", "T mode SUB [V1 V2]",
    // "T position LAT LON ALT"; false with a reason otherwise.
    static bool parseStep(const std::string& text, Step& step, std::string& error);
    static uint32_t packedNow();

    void onFrame(bool valid, uchar* frame, int frameLen) override;

private:
    void run();
    void applyDueSteps(double elapsed);
    void sendFrames();
    void write(const std::vector<uint8_t>& frame);

    SerialLine* line_ = nullptr;
    Options options_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    QNProtocolBase parser_;

    mutable std::mutex mutex_;  // guards everything below
    int16_t pitchRate_ = 0;
    int16_t yawRate_ = 0;
    int zoomRequest_ = 0;
    struct PendingMode
    {
        uint8_t sub;
        int16_t value1, value2;
    };
    std::vector<PendingMode> modes_;
    Navigation navigation_;
    size_t nextStep_ = 0;
    Feedback feedback_;
    bool haveFeedback_ = false;
    Stats stats_;

    std::atomic<uint64_t> feedbackSinceTake_{0};
    std::atomic<uint64_t> commandsSinceTake_{0};
};
