// tolvo_tracker_board_emulator: the video tracker board, for tests and the demo.
#include <cstdio>
#include <string>

#include "EmulatorProgram.h"
#include "TrackerBoardEmulator.h"

namespace {
// The caller picks the stream: stdout when help was asked for, stderr when the command line is
// wrong, so a usage error doesn't mix with the normal output.
void usage(std::FILE* to)
{
    // The whole text is the format string, so a percent sign added to it has to be doubled.
    std::fprintf(
        to, "usage: tolvo_tracker_board_emulator (--port DEVICE | --link PATH) [options]\n"
            "Speaks as the video tracker board: sends 8-byte status frames, idle or locked on a picture\n"
            "position, and prints the 48-byte release, lock and status frames it receives once a second.\n"
            "  --port DEVICE      open an existing serial device\n"
            "  --link PATH        create a pseudo-terminal with a stable name: a symbolic link\n"
            "                     at PATH to its far end, replaced when the emulator starts again\n"
            "  --rate HZ          status frames per second (default 50)\n"
            "  --lock X Y         start locked at picture position X Y (pixels, y downwards)\n"
            "  --no-obey          ignore the lock and release frames (by default a lock frame locks\n"
            "                     at its position and a release frame releases)\n"
            "  --step 'T ACTION'  a scripted change at T seconds; may be repeated. ACTION is\n"
            "                     lock X Y | idle\n"
            "  --script FILE      steps from a file, one a line ('#' starts a comment)\n"
            "  --duration S       stop after S seconds (default: until interrupted)\n"
            "  --quiet            print only the final totals\n"
            "  --help             this text\n");
}
}  // namespace

// Returns 0 after a finished run or --help, 2 when the flags are unknown or don't name one line,
// and 1 when the line can't be opened or the emulator doesn't start.
int main(int argc, char** argv)
{
    using namespace EmulatorProgram;
    constexpr const char* kProgram = "tolvo_tracker_board_emulator";
    TrackerBoardEmulator::Options options;
    LineFlags common;
    Flags flags(kProgram, argc, argv);
    // Shared by --step and --script, so both forms go through the same parser. Steps are appended
    // in command-line order and aren't sorted by time here.
    auto addStep = [&](const std::string& text) {
        TrackerBoardEmulator::Step step;
        std::string error;
        if (!TrackerBoardEmulator::parseStep(text, step, error))
            flags.fail(error);
        options.script.push_back(step);
    };
    while (flags.next()) {
        const std::string& a = flags.flag();
        // --help returns at once, so flags after it aren't read. The common line flags are tried
        // next, and only what they don't take reaches the tests for this program's own flags.
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (common.take(flags))
            continue;
        else if (a == "--rate")
            options.rateHz = flags.number(0.1, 1000);
        else if (a == "--lock") {
            options.locked = true;
            // X has to be read before Y, because each call takes the next value. The limits fit
            // int16_t, and the cast drops a fraction.
            options.x = int16_t(flags.number(-32767, 32767));
            options.y = int16_t(flags.number(-32767, 32767));
        } else if (a == "--no-obey")
            options.obey = false;
        else if (a == "--step")
            addStep(flags.value());
        else if (a == "--script")
            flags.eachLine(flags.value(), addStep);
        else {
            usage(stderr);
            return 2;
        }
    }
    // Checked only after the loop, since the line flags may stand anywhere among the others.
    if (!common.oneLine()) {
        usage(stderr);
        return 2;
    }
    // Comes before the line is opened and the emulator's thread starts, so signal handling is in
    // place once there is something to shut down.
    stopOnSignals();

    // Declared before the emulator, so it is destroyed after it: the emulator only borrows the
    // line, which must outlive the run.
    SerialLine line;
    if (!openLine(line, common.port, common.ptyLink, kProgram, "tracker board"))
        return 1;
    TrackerBoardEmulator emulator;
    std::string error;
    if (!emulator.start(line, options, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    // Pushes out what has been printed so far; with stdout on a pipe, a waiting reader might
    // otherwise see nothing until the first report, or until the totals under --quiet.
    std::fflush(stdout);
    // Starts at zero, so the first report counts from the start. It lives outside the lambda to
    // carry the totals from one report to the next.
    TrackerBoardEmulator::Stats before;
    everySecond(common.duration, [&] {
        // One snapshot serves the whole report and then becomes the next baseline, so frames
        // counted while printing show up in the next report. If statusSent goes from 150 to 200,
        // the line says 50/s.
        const TrackerBoardEmulator::Stats now = emulator.stats();
        if (!common.quiet) {
            int16_t x = 0, y = 0;
            const bool locked = emulator.locked(&x, &y);
            // The casts match %llu on platforms where uint64_t is unsigned long.
            std::printf("sent %llu/s %s", (unsigned long long)(now.statusSent - before.statusSent),
                        locked ? "LOCK" : "IDLE");
            if (locked)
                std::printf(" at %d %d", x, y);
            std::printf(" | received release %llu lock %llu default-lock %llu status %llu bad %llu",
                        (unsigned long long)(now.releaseFrames - before.releaseFrames),
                        (unsigned long long)(now.lockFrames - before.lockFrames),
                        (unsigned long long)(now.defaultLockFrames - before.defaultLockFrames),
                        (unsigned long long)(now.statusFrames - before.statusFrames),
                        (unsigned long long)(now.badFrames - before.badFrames));
            TrackerBoardEmulator::BoardStatus s;
            // Left out while there is no status to show. The values are the latest received, not
            // necessarily new ones; the status count before them tells whether a frame arrived in
            // this interval.
            if (emulator.latestStatus(s))
                std::printf(" | %04d-%02d-%02d %02d:%02d:%02d lat %.7f lon %.7f alt %.1f yaw %.1f pitch %.1f",
                            s.year, s.month, s.day, s.hour, s.minute, s.second, s.latitude, s.longitude,
                            s.altitude, s.yaw, s.pitch);
            std::printf("\n");
            std::fflush(stdout);
        }
        // Has to follow the printing, which still needs the old totals for its differences.
        before = now;
    });
    // Stopped before the last snapshot, so the totals cover the whole run.
    emulator.stop();
    const TrackerBoardEmulator::Stats st = emulator.stats();
    std::printf(
        "sent %llu status frames; received %llu release, %llu lock, %llu default-lock and %llu status frames "
        "(%llu bad, %llu bytes skipped)\n",
        (unsigned long long)st.statusSent, (unsigned long long)st.releaseFrames,
        (unsigned long long)st.lockFrames, (unsigned long long)st.defaultLockFrames,
        (unsigned long long)st.statusFrames, (unsigned long long)st.badFrames,
        (unsigned long long)st.skippedBytes);
    return 0;
}
