#pragma once
// The closed flight loop on one machine: the FCS emulator on a
// pseudo-terminal, the console's flight link between that terminal and UDP,
// and simhost with VK_Flight and the multirotor. Used by the demo, the
// end-to-end test and the latency benchmark.
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FcsEmulator.h"
#include "OpenListener.h"
#include "SerialLine.h"

class ConnectHelper;
namespace simhost {
class SimHost;
}

class FlightLoopRig : public QObject, public OpenListener
{
    Q_OBJECT

public:
    struct Options
    {
        std::string pluginPath;  // VK_Flight_<version>.xpl
        FcsEmulator::Mode mode = FcsEmulator::Mode::Hover;
        double altitude = 10;
        uint16_t pulse = 1000;
        double commandRateHz = 100;
        double frameTime = 0.01;  // simulated seconds per frame; the plug-in paces frames 10 ms apart
    };
    // What simhost showed after the latest frame.
    struct AircraftState
    {
        double elapsed = 0, elevation = 0, pitch = 0, roll = 0, heading = 0;
        float rotors[8] = {};
        long frames = 0;
    };
    struct LinkRates
    {
        int serialFrames = 0;  // FCS frames relayed to UDP in the last second
        int udpDatagrams = 0;  // plug-in datagrams relayed to serial in the last second
        uint64_t emulatorFrames = 0, emulatorCommands = 0;
    };

    FlightLoopRig();
    ~FlightLoopRig() override;

    // On the Qt thread (an event loop must run for the link to open). Waits up
    // to timeoutMs for both sides of the link to open.
    bool start(const Options& options, std::string& error, int timeoutMs = 5000);
    void stop();

    AircraftState aircraft() const;
    // Takes the console link's counters (call once a second on the Qt thread).
    LinkRates takeRates();
    FcsEmulator& emulator() { return emulator_; }
    ConnectHelper* flightLink() { return link_.get(); }
    const std::string& folder() const { return folder_; }
    // The link key file where the plug-in looks for it.
    std::string keyFile() const;

    // Runs fn on the simulator's thread between two frames and waits for it.
    void onHost(const std::function<void(simhost::SimHost&)>& fn);
    // Called on the simulator's thread before and after every frame (the
    // benchmark's probes); the time is the steady clock in ns.
    using StepHook = std::function<void(simhost::SimHost&, int64_t nowNs)>;
    void setStepHooks(StepHook before, StepHook after);

    void portOpened(ConnectHelper*, bool ok) override { portOk_ = ok ? 1 : -1; }
    void udpOpened(ConnectHelper*, bool ok) override { udpOk_ = ok ? 1 : -1; }

private:
    void hostThread(std::string pluginPath, double frameTime);

    std::string folder_;
    SerialLine line_;
    FcsEmulator emulator_;
    std::unique_ptr<ConnectHelper> link_;
    std::thread host_;
    std::atomic<bool> hostRunning_{false};
    std::atomic<int> hostStarted_{0};  // 1 started, -1 failed
    std::string hostError_;
    std::atomic<int> portOk_{0}, udpOk_{0};
    mutable std::mutex lock_;
    std::condition_variable tasksDone_;
    std::deque<std::function<void(simhost::SimHost&)>> tasks_;
    uint64_t tasksRun_ = 0;
    StepHook beforeStep_, afterStep_;
    AircraftState state_;
};
