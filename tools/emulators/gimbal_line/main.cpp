// tolvo_gimbal_line_emulator: the FCS's gimbal line, for tests and the demo.
#include <algorithm>
#include <cstdio>
#include <string>

#include "EmulatorProgram.h"
#include "GimbalLineEmulator.h"
#include "GpsTime.h"

namespace {
// The stream is the caller's choice: stdout for --help, which exits with 0, and stderr for wrong
// arguments, which exit with 2.
void usage(std::FILE* to)
{
    std::fprintf(
        to, "usage: tolvo_gimbal_line_emulator (--port DEVICE | --link PATH) [options]\n"
            "Speaks as the FCS's gimbal line: sends navigation and gimbal command frames at a set rate\n"
            "and prints the gimbal feedback it decodes once a second.\n"
            "  --port DEVICE        open an existing serial device\n"
            "  --link PATH          create a pseudo-terminal with a stable name: a symbolic link\n"
            "                       at PATH to its far end, replaced when the emulator starts again\n"
            "  --rate HZ            frames per second (default 50)\n"
            "  --lat DEG --lon DEG --alt M   aircraft position in the navigation items (default 0)\n"
            "  --time 'Y-M-D h:m:s' navigation date and time (default: the system clock, UTC)\n"
            "  --rates PITCH YAW    rate words at start (+-10000 = +-30 deg/s, default 0 0)\n"
            "  --step 'T ACTION'    a scripted step at T seconds; may be repeated. ACTION is one of\n"
            "                         rates PITCH YAW | zoom up|down | mode SUB [V1 V2] |\n"
            "                         position LAT LON ALT\n"
            "                       (mode 3 V1 V2 locks at a position, 3 0 0 at the centre, 18 releases)\n"
            "  --script FILE        steps from a file, one a line ('#' starts a comment)\n"
            "  --duration S         stop after S seconds (default: until interrupted)\n"
            "  --quiet              print only the final totals\n"
            "  --help               this text\n");
}

// All six numbers are needed: "2024-5-17 8:30:00" is taken, while "2024-5-17" yields three and is
// refused. On false, packed is left as it was.
bool parseTime(const char* text, uint32_t& packed)
{
    GpsTime t;
    // The count is tested first, so fields that sscanf did not fill are never judged by the range
    // tests.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) !=
            6 ||
        t.year < 2010 || t.year > 2073 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    packed = t.pack();
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    using namespace EmulatorProgram;
    constexpr const char* kProgram = "tolvo_gimbal_line_emulator";
    GimbalLineEmulator::Options options;
    LineFlags common;
    Flags flags(kProgram, argc, argv);
    // Shared by --step and --script, so both accept the same text and add to one list. Each call
    // parses into a new Step, so nothing carries over from the one before.
    auto addStep = [&](const std::string& text) {
        GimbalLineEmulator::Step step;
        std::string error;
        if (!GimbalLineEmulator::parseStep(text, step, error))
            flags.fail(error);
        options.script.push_back(step);
    };
    // The bounds passed for position match what sendFrames can scale into 32 bits: 2e6 m times
    // 1000 is 2e9 and 180 degrees times 1e7 is 1.8e9, both below 2147483647.
    while (flags.next()) {
        const std::string& a = flags.flag();
        // Ends the program as soon as it is met, so flags after it are not looked at and no line
        // is needed.
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (common.take(flags))
            continue;
        else if (a == "--rate")
            options.rateHz = flags.number(0.1, 1000);
        else if (a == "--lat")
            options.navigation.latitude = flags.number(-90, 90);
        else if (a == "--lon")
            options.navigation.longitude = flags.number(-180, 180);
        else if (a == "--alt")
            options.navigation.altitude = flags.number(-2e6, 2e6);
        else if (a == "--time") {
            // Kept in a variable because the message quotes it. Without this flag the time stays
            // 0, which makes the emulator read the clock for each frame.
            const char* text = flags.value();
            if (!parseTime(text, options.navigation.time))
                flags.fail(std::string("--time: '") + text + "' is not Y-M-D h:m:s (2010..2073)");
        } else if (a == "--rates") {
            // One flag with two values. They are read in separate statements, which fixes the
            // order: pitch first, then yaw. A fraction is cut off, so 100.7 becomes 100.
            options.pitchRate = int16_t(flags.number(-32767, 32767));
            options.yawRate = int16_t(flags.number(-32767, 32767));
        } else if (a == "--step")
            addStep(flags.value());
        else if (a == "--script")
            flags.eachLine(flags.value(), addStep);
        else {
            usage(stderr);
            return 2;
        }
    }
    // Tested after the loop, as the line's flags may stand anywhere among the others.
    if (!common.oneLine()) {
        usage(stderr);
        return 2;
    }
    // The emulator walks the script in order and does not sort it itself, so a late step placed
    // first would hold back all the others. The stable sort keeps the given order for equal times:
    // steps at 5, 2 (mode) and 2 (rates) run as mode, rates, then the one at 5.
    std::stable_sort(
        options.script.begin(), options.script.end(),
        [](const GimbalLineEmulator::Step& x, const GimbalLineEmulator::Step& y) { return x.at < y.at; });
    stopOnSignals();

    // Declared before the emulator, which keeps a pointer to it. It is therefore destroyed last,
    // after the emulator's destructor has joined the thread that uses it.
    SerialLine line;
    if (!openLine(line, common.port, common.ptyLink, kProgram, "gimbal line"))
        return 1;
    GimbalLineEmulator emulator;
    std::string error;
    if (!emulator.start(line, options, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    std::fflush(stdout);
    everySecond(common.duration, [&] {
        // Each take sets its counter back to zero, so the numbers cover the time since the last
        // call. They are taken before the quiet test, which only holds back the printing.
        const uint64_t commands = emulator.takeCommandCount(), feedback = emulator.takeFeedbackCount();
        if (common.quiet)
            return;
        GimbalLineEmulator::Feedback f;
        // The last feedback is kept when the line goes silent: the same angles are then printed
        // again with feedback at 0/s, so that rate shows whether they are current.
        if (!emulator.latest(f)) {
            std::printf("commands %llu/s, feedback %llu/s, none decoded yet\n", (unsigned long long)commands,
                        (unsigned long long)feedback);
        } else {
            std::printf("commands %llu/s, feedback %llu/s | tracking %s (0x%02X) | pitch %.1f yaw %.1f deg | "
                        "rates x %.2f y %.2f z %.2f deg/s\n",
                        (unsigned long long)commands, (unsigned long long)feedback, f.tracking ? "yes" : "no",
                        f.status, f.pitch, f.yaw, f.rateX, f.rateY, f.rateZ);
        }
        std::fflush(stdout);
    });
    // Joins the worker first, so the totals below are final and cannot change between being read
    // and printed.
    emulator.stop();
    const GimbalLineEmulator::Stats st = emulator.stats();
    std::printf(
        "sent %llu command and %llu navigation frames, %llu mode items; received %llu feedback frames "
        "(%llu rejected, %llu other)\n",
        (unsigned long long)st.commandsSent, (unsigned long long)st.navigationSent,
        (unsigned long long)st.modeItemsSent, (unsigned long long)st.feedbackGood,
        (unsigned long long)st.feedbackBad, (unsigned long long)st.otherFrames);
    return 0;
}
