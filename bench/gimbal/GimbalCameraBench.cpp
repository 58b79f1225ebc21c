// Cost of the gimbal's camera callback per rendered frame, in microseconds:
// simhost frames with VK_Gimbal holding the camera against frames without it
// (rendering off, so the difference is the callback with its two sends), in
// tracker-board mode and in target mode, and the camera step alone with a
// host that does nothing.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "GimbalCamera.h"
#include "UdpPeer.h"
#include "simhost/SimHost.h"

namespace {

constexpr int kFrames = 20000;

// Receives and discards what the plug-in sends, so its socket buffers never fill.
class Sink
{
public:
    Sink()
        : thread_([this] {
            std::vector<uint8_t> d;
            while (!stop_)
                peer_.Receive(d, 5);
        })
    {
    }
    ~Sink()
    {
        stop_ = true;
        thread_.join();
    }
    uint16_t Port() const { return peer_.Port(); }

private:
    UdpPeer peer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double MicrosPerFrame(simhost::SimHost& host, int frames)
{
    const auto t0 = std::chrono::steady_clock::now();
    host.Step(frames);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// Frame time without and with the gimbal controlling the camera.
void InSimhost(bool targetMode)
{
    char pattern[] = "/tmp/vk_gimbal_bench_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    Sink status, tracker;
    {
        std::ofstream cfg(dir / "GimbalSimu.cfg", std::ios::binary);
        cfg << "ThisPort=0\r\nTrackerIP=127.0.0.1\r\nTrackerPort=" << tracker.Port()
            << "\r\nSeekerIP=127.0.0.1\r\nSeekerPort=" << status.Port() << "\r\nIsTarget=" << int(targetMode)
            << "\r\nIsIntegra=1\r\n";
    }
    // Target mode traces one line per frame: keep it off the terminal, not out of the measurement.
    const int savedErr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    double without = 0, with = 0;
    {
        simhost::SimHost host;
        host.SetSimulatorFolder(dir.string());
        host.SetAircraftKind(simhost::AircraftKind::CommandStore);
        host.SetRendering(false);
        host.AddPlugin(VK_GIMBAL_PATH);
        if (host.Start()) {
            host.PlaceAircraft(0, 100, 0, 3, -2, 40);
            host.Step(100);
            without = MicrosPerFrame(host, kFrames);
            host.PressHotKey(119);
            host.Step(100);
            with = MicrosPerFrame(host, kFrames);
        }
    }
    dup2(savedErr, 2);
    close(savedErr);
    close(devNull);
    std::filesystem::remove_all(dir);
    std::printf("simhost, %s mode: frame %.2f us without the gimbal camera, %.2f us with it: "
                "camera callback %.2f us per frame\n",
                targetMode ? "target" : "tracker-board", without, with, with - without);
}

class NullHost : public GimbalHost
{
public:
    double now = 0;
    double Now() override { return now; }
    AircraftState Aircraft() override
    {
        AircraftState a;
        a.y = 100, a.pitch = 3, a.roll = -2, a.heading = 40, a.p = 1, a.q = -2, a.r = 3;
        return a;
    }
    void LocalToWorld(double x, double y, double z, double* lat, double* lon, double* elev) override
    {
        *lat = 30 - z * 1e-5, *lon = 120 + x * 1e-5, *elev = y;
    }
    void SendTracker(const uint8_t*, int) override {}
    void SendStatus(const uint8_t*, int) override {}
    void Trace(const char*) override {}
};

void StepAlone(bool targetMode)
{
    GimbalInbox inbox;
    inbox.Reset();
    inbox.SetTargetMode(targetMode);
    NullHost host;
    GimbalCamera camera(inbox, host, targetMode, true);
    CameraPlacement placement;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames * 10; ++i) {
        host.now += 0.02;
        camera.Frame(&placement, false);
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    std::printf("camera step alone, %s mode: %.3f us per frame\n", targetMode ? "target" : "tracker-board",
                us / (kFrames * 10));
}

}  // namespace

int main()
{
    StepAlone(false);
    StepAlone(true);
    InSimhost(false);
    InSimhost(true);
    return 0;
}
