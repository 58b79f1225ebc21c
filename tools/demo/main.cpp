// tolvo_flight_demo: the closed flight loop without the console's windows.
// Prints the link rates and the aircraft's altitude and attitude once a second.
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FlightLoopRig.h"

namespace {
// The handler just sets this flag, as quitting the event loop is not something a signal handler
// may do. The stopper timer in main polls it instead.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FlightLoopRig::Options options;
    // Zero means no time limit; the tick handler compares it only when it is above 0.
    double duration = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A known flag in last place fails this test, falls through to the last branch and prints
        // the usage.
        const bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue)
            options.pluginPath = argv[++i];
        else if (a == "--altitude" && hasValue)
            options.altitude = std::atof(argv[++i]);
        else if (a == "--duration" && hasValue)
            duration = std::atof(argv[++i]);
        else if (a == "--pulse" && hasValue) {
            // Giving --pulse is itself what selects fixed-pulse mode.
            options.mode = FcsEmulator::Mode::FixedPulse;
            options.pulse = uint16_t(std::atoi(argv[++i]));
        } else {
            std::fprintf(
                stderr,
                "usage: tolvo_flight_demo --plugin VK_Flight.xpl [--altitude M | --pulse US] [--duration S]\n"
                "  runs until Ctrl-C, or for S seconds\n");
            return 2;
        }
    }
    // The default is looked up beside the executable, so it does not depend on the current
    // directory.
    if (options.pluginPath.empty()) {
        const std::string dir = QCoreApplication::applicationDirPath().toStdString();
        options.pluginPath = dir + "/xplaneplug-ins/VK_Flight_" TOLVO_VERSION ".xpl";
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    FlightLoopRig rig;
    std::string error;
    if (!rig.start(options, error)) {
        std::fprintf(stderr, "tolvo_flight_demo: %s\n", error.c_str());
        rig.stop();
        return 1;
    }
    std::printf(
        "flight loop running: FCS emulator <-> pseudo-terminal <-> console flight link (10000 -> 56000) <-> "
        "simhost + VK_Flight; %s\n",
        options.mode == FcsEmulator::Mode::Hover ? "hover mode" : "fixed-pulse mode");
    // Output to a pipe or file is held in a buffer, so without the flush a reader would see this
    // line late.
    std::fflush(stdout);

    int seconds = 0;
    QTimer tick;
    // The counts are printed as per-second figures, which holds because the timer is started with
    // 1000 ms.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const FlightLoopRig::LinkRates r = rig.takeRates();
        const FlightLoopRig::AircraftState s = rig.aircraft();
        ++seconds;
        std::printf("[%4d s] link: serial->udp %3d/s, udp->serial %3d/s | FCS: sent %3llu/s, got %3llu/s | "
                    "alt %6.2f m  pitch %6.2f  roll %6.2f  heading %6.2f deg\n",
                    seconds, r.serialFrames, r.udpDatagrams, (unsigned long long)r.emulatorCommands,
                    (unsigned long long)r.emulatorFrames, s.elevation, s.pitch, s.roll, s.heading);
        std::fflush(stdout);
        // Time is counted in ticks, so a fraction rounds up: with --duration 2.5 the third tick
        // stops the run, as 3 >= 2.5.
        if (duration > 0 && seconds >= duration)
            g_stop = 1;
    });
    QTimer stopper;
    // Runs inside the event loop, where quit is allowed. Both a signal and the end of the duration
    // come through here, within about 50 ms.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (g_stop)
            app.quit();
    });
    tick.start(1000);
    stopper.start(50);
    app.exec();
    // Copied while the rig is still running, so commands sent between here and the stop are not in
    // the totals.
    const FcsEmulator::Stats st = rig.emulator().stats();
    rig.stop();
    std::printf(
        "stopped: the FCS emulator sent %llu commands and accepted %llu sensor frames (%llu rejected)\n",
        (unsigned long long)st.commandsSent, (unsigned long long)st.framesGood,
        (unsigned long long)st.framesBad);
    return 0;
}
