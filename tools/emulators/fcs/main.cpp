// tolvo_fcs_emulator: the flight-control computer's serial side, for tests and the demo.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "EmulatorProgram.h"
#include "FcsEmulator.h"

namespace {
// Goes to stderr so that stdout carries nothing but the running report. Callers follow it with
// exit code 2 for bad arguments; a line that cannot be opened or an emulator that fails to start
// gives 1.
void usage()
{
    std::fprintf(stderr,
                 "usage: tolvo_fcs_emulator (--port DEVICE | --link PATH) --keys FILE\n"
                 "         [--hover METRES | --pulse US] [--rate HZ] [--type N] [--duration S] [--quiet]\n"
                 "  --port      open an existing serial device\n"
                 "  --link      create a pseudo-terminal with a stable name: a symbolic link at PATH\n"
                 "              to its far end, replaced when the emulator starts again\n"
                 "  --keys      link key file (command=..., sensor=...)\n"
                 "  --hover     fly the multirotor to METRES (default mode, 10 m)\n"
                 "  --pulse     send a fixed pulse to motors 1..4\n");
}
}  // namespace

int main(int argc, char** argv)
{
    FcsEmulator::Options options;
    std::string port, ptyLink;
    double duration = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the value, so the loop's own ++i then moves past it: with "--rate 50" at i
        // = 1 it returns argv[2] and the next flag is looked for at 3. A flag at the end of the
        // line ends the program here, before anything is opened.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port")
            port = value("--port");
        else if (a == "--link" || a == "--pty-link")
            ptyLink = value(a.c_str());
        else if (a == "--keys")
            options.keyFile = value("--keys");
        else if (a == "--hover") {
            // The later of --hover and --pulse decides the mode; the other one's number stays in
            // options.
            options.mode = FcsEmulator::Mode::Hover;
            options.altitude = std::atof(value("--hover"));
        } else if (a == "--pulse") {
            options.mode = FcsEmulator::Mode::FixedPulse;
            options.pulse = uint16_t(std::atoi(value("--pulse")));
        } else if (a == "--rate")
            options.rateHz = std::atof(value("--rate"));
        else if (a == "--type")
            options.aircraftType = std::atoi(value("--type"));
        else if (a == "--duration")
            duration = std::atof(value("--duration"));
        else if (a == "--quiet")
            quiet = true;
        else {
            usage();
            return 2;
        }
    }
    // The two empty() results are equal when both or neither of --port and --link were given, so
    // exactly one must be there. A rate that atof cannot read comes out as 0 and is refused here
    // too.
    if ((port.empty() == ptyLink.empty()) || options.keyFile.empty() || options.rateHz <= 0 ||
        options.rateHz > 1000) {
        usage();
        return 2;
    }
    EmulatorProgram::stopOnSignals();

    // Declared before the emulator so that it is destroyed after it on every return from main.
    SerialLine line;
    if (!EmulatorProgram::openLine(line, port, ptyLink, "tolvo_fcs_emulator", "serial line"))
        return 1;
    FcsEmulator emulator;
    std::string error;
    if (!emulator.start(line, options, error)) {
        std::fprintf(stderr, "tolvo_fcs_emulator: %s\n", error.c_str());
        return 1;
    }
    // Stdout is block buffered when it is a pipe or a file; without the flush a waiting reader
    // would not see earlier output yet.
    std::fflush(stdout);
    const int64_t started = FcsEmulator::nowNs();
    // A duration of zero or less runs until a stop is requested. The time is tested only between
    // one-second sleeps, so 2.5 ends after about three seconds.
    while (!EmulatorProgram::stopRequested() &&
           (duration <= 0 || (FcsEmulator::nowNs() - started) / 1e9 < duration)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Taken on each pass, quiet or not. The pass lasts about a second, which is why the counts
        // are printed as rates.
        const uint64_t frames = emulator.takeFrameCount(), commands = emulator.takeCommandCount();
        SensorReadout s;
        const bool have = emulator.latest(s);
        if (quiet)
            continue;
        if (!have) {
            std::printf("commands %llu/s, sensor frames %llu/s, none decoded yet\n",
                        (unsigned long long)commands, (unsigned long long)frames);
        } else {
            std::printf("commands %llu/s, sensor frames %llu/s | alt %.2f m pitch %.1f roll %.1f hdg %.1f | "
                        "lat %.7f lon %.7f | P %.1f Q %.1f R %.1f deg/s | vN %.2f vE %.2f vD %.2f m/s | "
                        "rpm %u %u %u %u | gps %u\n",
                        (unsigned long long)commands, (unsigned long long)frames, s.elevation, s.pitch,
                        s.roll, s.heading, s.latitude, s.longitude, s.p, s.q, s.r, s.velNorth, s.velEast,
                        s.velDown, s.rotorRpm[0], s.rotorRpm[1], s.rotorRpm[2], s.rotorRpm[3], s.gpsFix);
        }
        std::fflush(stdout);
    }
    // Stopped before the totals are read, so that they cover the whole run.
    emulator.stop();
    const FcsEmulator::Stats st = emulator.stats();
    std::printf("sent %llu commands, received %llu sensor frames (%llu rejected)\n",
                (unsigned long long)st.commandsSent, (unsigned long long)st.framesGood,
                (unsigned long long)st.framesBad);
    return 0;
}
