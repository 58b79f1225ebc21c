#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Aes128.h"
#include "wire/FlightItems.h"
#include "HoverController.h"
#include "QNProtocolBase.h"
#include "SensorReadout.h"
#include "SerialLine.h"

// Speaks as the flight-control computer on a serial line: sends enciphered
// command frames at a set rate and reads, checks and deciphers the sensor
// frames that come back. Runs on a thread of its own.
class FcsEmulator : public Parselistener
{
public:
    enum class Mode { FixedPulse, Hover };
    struct Options
    {
        std::string keyFile;  // both link keys, the plug-in's format
        int aircraftType = 2;
        double rateHz = 100;
        Mode mode = Mode::Hover;
        uint16_t pulse = 1000;  // fixed-pulse mode, motors 1..4
        double altitude = 10;   // hover mode, metres
    };
    struct Stats
    {
        uint64_t commandsSent = 0;
        uint64_t framesGood = 0;   // sensor frames that passed every check
        uint64_t framesBad = 0;    // CRC, layout or cipher failures
        uint64_t otherFrames = 0;  // valid frames that are not sensor frames
    };
    // Each decoded sensor frame, on the emulator's thread; arrivalNs on the steady clock.
    using SensorHook = std::function<void(const SensorReadout&, int64_t arrivalNs)>;
    // Each command just written, on the emulator's thread.
    using CommandHook = std::function<void(const uint8_t* plainBlock, int64_t writtenNs)>;

    FcsEmulator();
    ~FcsEmulator() override;

    // The line stays owned by the caller and must outlive the emulator's run.
    bool start(SerialLine& line, const Options& options, std::string& error);
    void stop();

    // Overrides one motor's pulse (1..8) in either mode; 0xFFFF removes it.
    void setMotorPulse(int motor, uint16_t pulse);
    void setAltitude(double metres);
    void setSensorHook(SensorHook hook);
    void setCommandHook(CommandHook hook);

    Stats stats() const;
    // Frames received since the last call.
    uint64_t takeFrameCount() { return framesSinceTake_.exchange(0); }
    uint64_t takeCommandCount() { return commandsSinceTake_.exchange(0); }
    bool latest(SensorReadout& out) const;

    void onFrame(bool valid, uchar* frame, int frameLen) override;
    static int64_t nowNs();

private:
    void run();
    void sendCommand();

    SerialLine* line_ = nullptr;
    Options options_;
    std::unique_ptr<vkflight::Aes128> commandKey_, sensorKey_;
    QNProtocolBase parser_;
    HoverController controller_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> framesSinceTake_{0}, commandsSinceTake_{0};
    std::atomic<uint16_t> overrides_[vkflight::wire::cmd::kMotorCount];
    std::atomic<double> altitude_{10};
    mutable std::mutex lock_;
    Stats stats_;
    SensorReadout latest_;
    bool haveLatest_ = false;
    SensorHook sensorHook_;
    CommandHook commandHook_;
    int64_t lastCommandNs_ = 0;
};
