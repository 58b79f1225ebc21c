// Idle CPU of started plug-in endpoints: nothing is sent, the receive threads
// only wake at their receive time-out. Prints CPU per endpoint in % of one core.
#include "UdpThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void Handler(const unsigned char*, int32_t) {}

// Share of one core the process uses over the given seconds, after the
// threads just started have settled.
double IdleCpuShare(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (CpuSeconds() - cpu0) / wall;
}

void Measure(int endpoints, double seconds)
{
    std::vector<std::unique_ptr<UdpThread>> all;
    for (int i = 0; i < endpoints; ++i) {
        all.push_back(std::make_unique<UdpThread>());
        all.back()->SetLocal("0", 0);
        all.back()->SetReceiveHandler(&Handler);
        all.back()->Start();
    }
    const double share = IdleCpuShare(seconds);
    const auto s0 = std::chrono::steady_clock::now();
    for (auto& e : all)
        e->Stop();
    const double stopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
    std::printf(
        "endpoints=%d  idle CPU total=%.3f%%  per endpoint=%.4f%% of one core  stop=%.2f ms per endpoint\n",
        endpoints, 100.0 * share, 100.0 * share / endpoints, stopMs / endpoints);
}

// The same wake-up pattern without the endpoint: one thread in a plain
// receive loop with the same time-out, as the machine's floor.
void MeasurePlainLoop(double seconds)
{
    std::atomic<bool> run{true};
    std::thread loop([&] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
        timeval timeout{0, 10000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[256];
        while (run.load())
            recv(fd, buffer, sizeof buffer, 0);
        close(fd);
    });
    const double share = IdleCpuShare(seconds);
    run = false;
    loop.join();
    std::printf("plain recv loop, same 10 ms time-out: idle CPU=%.4f%% of one core\n", 100.0 * share);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    MeasurePlainLoop(seconds);
    Measure(1, seconds);
    Measure(3, seconds);
    Measure(10, seconds);
    return 0;
}
