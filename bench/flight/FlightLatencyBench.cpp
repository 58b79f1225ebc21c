// Measures the closed flight loop: its rate, the latency from a command frame
// written by the FCS emulator to its effect in simhost, and from a sensor frame
// sent by VK_Flight to its arrival at the emulator. Reports; never fails.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <simhost/DataRefNames.h>
#include <simhost/SimHost.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "FlightLoopRig.h"
#include "RotorFilters.h"

namespace names = simhost::DataRefNames;

namespace {
constexpr int kProbeMotor = 8;  // the quad flies on rotors 1..4; rotor 8 carries the probes
constexpr int kProbeEntry = kProbeMotor - 1;

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void report(const char* what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%-44s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * (ms.size() - 1) + 0.5))]; };
    std::printf("%-44s p50 %7.3f ms  p99 %7.3f ms  min %7.3f  max %7.3f  (%zu samples)\n", what, at(0.5),
                at(0.99), ms.front(), ms.back(), ms.size());
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    FlightLoopRig rig;
    FlightLoopRig::Options options;
    options.pluginPath = VK_FLIGHT_PLUGIN;
    options.mode = FcsEmulator::Mode::FixedPulse;
    options.pulse = 1000;  // stays on the ground
    std::string error;
    if (!rig.start(options, error)) {
        std::fprintf(stderr, "flight_latency_bench: %s\n", error.c_str());
        return 0;
    }

    // Command latency: every command carries a new motor-8 pulse; simhost's
    // rotor 8 moves by the lag filter's step, from which the applied pulse is
    // recovered and matched to the time it was written. Applied is the end of
    // the frame whose flight loop applied it: a real-time frame first waits
    // for its time (up to 10 ms), and the block may arrive during that wait.
    std::mutex m;
    std::map<int, int64_t> writtenAt;  // pulse -> last write time
    std::vector<double> commandMs;
    int sequence = 0;
    rig.emulator().setCommandHook([&](const uint8_t* block, int64_t t) {
        const int pulse = le::readU16(block + vkflight::wire::cmd::kMotorPulse + 2 * kProbeEntry);
        std::lock_guard<std::mutex> g(m);
        writtenAt[pulse] = t;
        const int next = 1001 + (++sequence % 999);
        rig.emulator().setMotorPulse(kProbeMotor, uint16_t(next));
    });
    rig.emulator().setMotorPulse(kProbeMotor, 1001);
    float previous = 0;
    rig.setStepHooks(nullptr, [&](simhost::SimHost& host, int64_t frameEnd) {
        const float y = host.GetArray(names::kRotorSpeed)[kProbeEntry];
        if (y != previous) {
            constexpr double kGain = vkflight::LagFilter::kStep / vkflight::LagFilter::kTimeConstant;
            const double x = previous + (y - previous) / kGain;
            const int pulse = int(std::lround((x / vkflight::kRpmToRadPerSec - 2000) / 4 + 1000));
            std::lock_guard<std::mutex> g(m);
            auto it = writtenAt.find(pulse);
            if (it != writtenAt.end())
                commandMs.push_back((frameEnd - it->second) / 1e6);
        }
        previous = y;
    });
    rig.takeRates();
    const long framesBefore = rig.aircraft().frames;
    QElapsedTimer wall;
    wall.start();
    pump(int(seconds * 1000));
    const FlightLoopRig::LinkRates rates = rig.takeRates();
    const double phaseSeconds = wall.elapsed() / 1000.0;
    const long framesInPhase = rig.aircraft().frames - framesBefore;
    rig.setStepHooks(nullptr, nullptr);
    rig.emulator().setCommandHook(nullptr);

    // Sensor latency: before each frame rotor 8 is set to a tag that the rotor
    // block carries (applied commands overwrite it only after the block is filled).
    rig.emulator().setMotorPulse(kProbeMotor, 0);
    std::map<int, int64_t> sentAt;  // tag -> time the frame that carried it was sent
    std::vector<double> sensorMs;
    int tag = 0;
    rig.emulator().setSensorHook([&](const SensorReadout& s, int64_t arrival) {
        std::lock_guard<std::mutex> g(m);
        auto it = sentAt.find(s.rotorRpm[kProbeEntry]);
        if (it != sentAt.end()) {
            sensorMs.push_back((arrival - it->second) / 1e6);
            sentAt.erase(it);
        }
    });
    rig.setStepHooks(
        [&](simhost::SimHost& host, int64_t) {
            tag = tag % 60000 + 1;
            host.SetArray(names::kRotorSpeed, {(float(tag) + 0.5f) / vkflight::kRadPerSecToRpm}, kProbeEntry);
        },
        [&](simhost::SimHost&, int64_t now) {
            std::lock_guard<std::mutex> g(m);
            sentAt[tag] = now;
        });
    pump(int(seconds * 1000));
    rig.setStepHooks(nullptr, nullptr);
    rig.emulator().setSensorHook(nullptr);
    const FlightLoopRig::AircraftState state = rig.aircraft();
    rig.stop();

    std::lock_guard<std::mutex> g(m);
    std::printf("flight loop, %.1f s per phase: simhost %.1f frames/s (%ld frames in all)\n", phaseSeconds,
                framesInPhase / phaseSeconds, state.frames);
    std::printf(
        "rates: emulator sent %.1f commands/s, console relayed %.1f/s serial->udp and %.1f/s udp->serial, "
        "emulator accepted %.1f sensor frames/s\n",
        rates.emulatorCommands / phaseSeconds, rates.serialFrames / phaseSeconds,
        rates.udpDatagrams / phaseSeconds, rates.emulatorFrames / phaseSeconds);
    std::printf("commands applied: %zu of %d written (%.1f/s); sensor frames matched: %zu (%.1f/s)\n",
                commandMs.size(), sequence, commandMs.size() / seconds, sensorMs.size(),
                sensorMs.size() / seconds);
    // Applied = the end of the simhost frame whose flight loop applied it.
    report("command written -> end of the frame that applied it", commandMs);
    report("sensor frame sent -> arrived at emulator", sensorMs);
    return 0;
}
