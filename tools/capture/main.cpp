// tolvo_capture: reads a capture of the console's links, deciphers the flight
// link with the key file, writes the decoded streams as CSV, draws the
// standard flight plot, and replays the capture into the plug-ins in simhost.
#include "FlightDecoder.h"
#include "FlightPlot.h"
#include "FlightReplay.h"
#include "LinkKeyFile.h"
#include "PcapngReader.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void usage()
{
    std::fprintf(
        stderr,
        "usage: tolvo_capture CAPTURE [--key FILE] [--csv OUT.csv] [--plot OUT.png] [--replay FOLDER]\n"
        "                     [--speed N] [--compare]\n"
        "  CAPTURE          a pcapng file the console recorded (--record DIR)\n"
        "  --key FILE       the link key file (command=/sensor= lines) to decipher the flight link\n"
        "  --csv OUT.csv    the decoded streams, one row per message\n"
        "  --plot OUT.png   altitude, attitude, rates, commands, gimbal angles and link rates\n"
        "  --replay FOLDER  send the recorded FCS, gimbal and tracker sides to the plug-ins of the\n"
        "                   simulator folder FOLDER, run in simhost, at the recorded timing\n"
        "  --speed N        replay N times as fast (default 1)\n"
        "  --compare        with --replay: the largest difference per field between the replay's\n"
        "                   sensor stream and the recorded one (needs --key)\n");
}

// Returns 1 so that a caller can report and leave in one statement, or keep the code in rc and go
// on. Wrong arguments give 2 instead, so a script can tell a bad command line from a failed run.
int fail(const std::string& path, const std::string& message)
{
    std::fprintf(stderr, "tolvo_capture: %s: %s\n", path.c_str(), message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string capturePath, keyPath, csvPath, plotPath, replayFolder;
    double speed = 1;
    bool compare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option. It steps i through the reference, so the
        // loop does not meet the value again as an option or as the capture path. The value is not
        // looked at: "--key --csv" makes "--csv" the key path. With nothing left, out stays as it
        // is and the caller prints the usage.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--key") {
            if (!value(keyPath))
                return usage(), 2;
        } else if (a == "--csv") {
            if (!value(csvPath))
                return usage(), 2;
        } else if (a == "--plot") {
            if (!value(plotPath))
                return usage(), 2;
        } else if (a == "--replay") {
            if (!value(replayFolder))
                return usage(), 2;
        } else if (a == "--speed") {
            if (!value(v))
                return usage(), 2;
            char* end = nullptr;
            speed = std::strtod(v.c_str(), &end);
            // *end refuses trailing text: "2x" parses as 2 with end on the x. An empty value
            // leaves *end at the terminator but yields 0, which the range refuses. The range is
            // negated as a whole so that NaN, for which both comparisons are false, is refused
            // too.
            if (!end || *end || !(speed > 0 && speed <= 1000))
                return usage(), 2;
        } else if (a == "--compare") {
            compare = true;
        } else if (!a.empty() && a[0] == '-') {
            usage();
            return 2;
        } else if (capturePath.empty()) {
            capturePath = a;
        } else {
            usage();
            return 2;
        }
    }
    // The comparison needs replayed frames as well as recorded ones deciphered with the key, so a
    // call without either option is refused before a file is opened.
    if (capturePath.empty() || (compare && (replayFolder.empty() || keyPath.empty()))) {
        usage();
        return 2;
    }

    CaptureFile::Capture capture;
    std::string error;
    if (!CaptureFile::readFile(capturePath, capture, error))
        return fail(capturePath, error);
    for (const std::string& w : capture.warnings)
        std::fprintf(stderr, "tolvo_capture: %s: %s\n", capturePath.c_str(), w.c_str());

    // Stays null without --key, and decode() and replay() are handed that null pointer. The keys
    // are held past the decoding because the replay uses them too.
    std::unique_ptr<vkflight::LinkKeys> keys;
    if (!keyPath.empty()) {
        keys.reset(new vkflight::LinkKeys);
        std::string warning;
        if (!vkflight::LinkKeyFile::load(keyPath, *keys, error, &warning))
            return fail(keyPath, error);
        if (!warning.empty())
            std::fprintf(stderr, "tolvo_capture: %s\n", warning.c_str());
    }

    CaptureDecode::Decoded decoded;
    if (!CaptureDecode::decode(capture, keys.get(), decoded, error)) {
        // This return skips the wipe at the end of main, so the keys are wiped here.
        if (keys)
            keys->wipe();
        return fail(capturePath, error);
    }
    for (const std::string& w : decoded.warnings)
        std::fprintf(stderr, "tolvo_capture: %s: %s\n", capturePath.c_str(), w.c_str());
    std::printf("%s: %zu packets on %zu interfaces in %d section(s), %.1f s\n", capturePath.c_str(),
                capture.packets.size(), capture.interfaces.size(), capture.sections, decoded.durationS);
    for (const CaptureFile::Interface& i : capture.interfaces)
        std::printf("  interface %s: %s (link type %u)\n", i.name.c_str(), i.description.c_str(), i.linkType);
    std::printf(
        "  decoded: %zu sensor frames, %zu commands, %zu gimbal status, %zu gimbal commands, %zu tracker "
        "reports\n",
        decoded.sensors.size(), decoded.commands.size(), decoded.gimbalStatus.size(),
        decoded.gimbalCommands.size(), decoded.tracker.size());
    if (decoded.flightEnciphered)
        std::printf("  the flight link is enciphered: give --key to decode it\n");

    // From here a failed output sets rc to 1 and the remaining ones still run: a CSV that cannot
    // be written does not cost the plot or the replay. No later success sets rc back to 0.
    int rc = 0;
    if (!csvPath.empty()) {
        if (!CaptureDecode::writeCsv(decoded, csvPath, error))
            rc = fail(csvPath, error);
        else
            std::printf("  csv: %s\n", csvPath.c_str());
    }
    if (!plotPath.empty()) {
        // Qt chooses its platform plug-in while QApplication is constructed, so the variable has
        // to be set before that. With offscreen the plot is drawn without a display; a value
        // already in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv, so they are locals declared before it and
        // outlive it. Only the program name is passed, which keeps Qt from reading the tool's own
        // options.
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication app(qtArgc, qtArgv);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
        // the name. For /tmp/a.pcapng the slash is at 4 and substr(5) gives a.pcapng.
        const std::string title = "Flight of " + capturePath.substr(capturePath.find_last_of('/') + 1);
        if (!CapturePlot::writePlot(decoded, title, plotPath, 1800, 1000, error))
            rc = fail(plotPath, error);
        else
            std::printf("  plot: %s\n", plotPath.c_str());
    }
    if (!replayFolder.empty()) {
        CaptureReplay::Options options;
        options.folder = replayFolder;
        options.speed = speed;
        CaptureReplay::Result result;
        if (!CaptureReplay::replay(capture, keys.get(), options, result, error)) {
            rc = fail(replayFolder, error);
        } else {
            std::printf("  replay: %zu datagrams sent in %.1f s, %zu sensor frames back\n", result.sent,
                        result.wallSeconds, result.sensors.size());
            if (compare) {
                const CaptureReplay::Comparison c = CaptureReplay::compare(decoded.sensors, result.sensors);
                std::printf("  compare: %zu replayed sensor frames against %zu recorded (%.1f s to %.1f s)\n",
                            c.samples, decoded.sensors.size(), c.fromS, c.toS);
                for (const CaptureReplay::FieldDifference& f : c.fields)
                    std::printf("    %-12s largest difference %10.4f %s at %.2f s\n", f.name.c_str(),
                                f.largest, f.unit.c_str(), f.atS);
            }
        }
    }
    if (keys)
        keys->wipe();
    return rc;
}
