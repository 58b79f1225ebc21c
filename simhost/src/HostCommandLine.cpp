/*
 * Turns command-line options into calls on a SimHost, runs the frames and prints the results.
 * Plain settings reach the host while the arguments are scanned; plug-ins, --place, --set and
 * --rotors are collected and applied afterwards in that order, wherever they stood on the command
 * line. Start comes after all of them, and then frames are stepped one at a time so that hot keys
 * and view changes can be put between them. The exit code is 2 for a bad option and 1 when a
 * plug-in, the start or the PNG file fails.
 */
#include "HostCommandLine.h"

#include "simhost/DataRefNames.h"
#include "simhost/SimHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The defaults quoted here are set elsewhere: 100 frames and 0.02 s in Run, version 11000 and the
// 1024x768 screen in HostCore::Reset. A change has to be made in both places.
const char* kUsage =
    "Usage: simhost [options]\n"
    "Runs simulator plug-ins in a stand-in simulator: loads them, calls their entry\n"
    "points and runs the frame loop (flight loops, camera, drawing, windows).\n"
    "\n"
    "  --folder DIR          simulator folder and working directory (default: .);\n"
    "                        plug-ins are loaded from DIR/Resources/plugins/ unless --plugin is given\n"
    "  --plugin FILE         load this plug-in library (repeatable)\n"
    "  --frames N            run N frames (default 100)\n"
    "  --seconds S           run S simulated seconds instead\n"
    "  --frame-time S        simulated seconds per frame (default 0.02)\n"
    "  --realtime            pace frames to the wall clock\n"
    "  --version V           simulator version reported (default 11000)\n"
    "  --renderer R          opengl (X-Plane 11: the legacy 3-D drawing phases run) or modern\n"
    "                        (Vulkan, 11.50 on and every 12: they do not); default opengl below\n"
    "                        version 12000, modern from it\n"
    "  --aircraft DIR        folder of the loaded aircraft\n"
    "  --store               the aircraft only stores commands (default: the multirotor flies)\n"
    "  --screen WxH          screen size (default 1024x768)\n"
    "  --no-render           run draw callbacks without drawing the scene\n"
    "  --lenient             create unknown data references on look-up (default: not found)\n"
    "  --place X,Y,Z         put the aircraft at rest at local X,Y,Z metres\n"
    "  --set NAME=VALUE      write a data reference before the first frame (repeatable)\n"
    "  --rotors W            set every rotor speed to W rad/s (\"hover\" = the hover speed)\n"
    "  --hotkey KEY@FRAME    press virtual key KEY (flags 8) before frame FRAME (repeatable)\n"
    "  --change-view FRAME   the user picks another view before frame FRAME (repeatable)\n"
    "  --print NAME          print a data reference after the run (repeatable)\n"
    "  --trace N             print the printed references every N frames\n"
    "  --png FILE            save the last frame as PNG\n"
    "  --help                this text\n";

// A key press waiting for its frame. Frames count from 0, so frame 0 means before the first step.
struct HotKeyAt
{
    int key;
    long frame;
};

// Accepts the text only when all of it is a number: empty text and trailing characters, as in 10x,
// are refused. *out is written even on failure.
bool ParseNumber(const char* text, double* out)
{
    char* end = nullptr;
    *out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Run uses this both to reject unknown options and to fetch the value in one place, so a new
// option with a value needs an entry here as well as a branch there.
bool TakesValue(const std::string& option)
{
    for (const char* known : {"--folder", "--plugin", "--frames", "--seconds", "--frame-time", "--version",
                              "--aircraft", "--screen", "--renderer", "--place", "--set", "--rotors",
                              "--hotkey", "--change-view", "--print", "--trace", "--png"})
        if (option == known)
            return true;
    return false;
}

// Moves i onto the value, so the loop in Run does not read it as an option. The value is taken
// whatever it looks like, even with leading dashes.
bool Next(int argc, char** argv, int& i, const char** value)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "simhost: %s needs a value\n", argv[i]);
        return false;
    }
    *value = argv[++i];
    return true;
}

void PrintRefs(const simhost::SimHost& host, const std::vector<std::string>& names)
{
    std::printf("t=%.3f", host.ElapsedTime());
    for (const std::string& name : names)
        std::printf(" %s=%.6g", name.c_str(), host.Get(name));
    std::printf("\n");
}

}  // namespace

int HostCommandLine::Run(int argc, char** argv)
{
    simhost::SimHost host;
    std::vector<std::string> plugins, prints, sets;
    std::vector<HotKeyAt> hotKeys;
    std::vector<long> viewChanges;
    std::string folder = ".", png, rotors, place;
    long frames = 100;
    // Negative seconds mean that --seconds was not given. The parser refuses negative numbers, so
    // a user cannot produce this value.
    double seconds = -1, frameTime = 0.02;
    long trace = 0;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--realtime") {
            host.SetRealTime(true);
        } else if (arg == "--store") {
            host.SetAircraftKind(simhost::AircraftKind::CommandStore);
        } else if (arg == "--no-render") {
            host.SetRendering(false);
        } else if (arg == "--lenient") {
            host.SetLenientDataRefs(true);
        } else if (!TakesValue(arg)) {
            std::fprintf(stderr, "simhost: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        } else if (!Next(argc, argv, i, &v)) {
            // Next has already printed the message. The branches below can rely on v being set.
            return 2;
        } else if (arg == "--folder") {
            folder = v;
        } else if (arg == "--plugin") {
            plugins.push_back(v);
        } else if (arg == "--frames" || arg == "--seconds" || arg == "--frame-time" || arg == "--version" ||
                   arg == "--trace") {
            // All of these are read as doubles and the whole-number ones are cut, so --frames 2.9
            // runs 2 frames.
            double number = 0;
            if (!ParseNumber(v, &number) || number < 0) {
                std::fprintf(stderr, "simhost: bad %s %s\n", arg.c_str(), v);
                return 2;
            }
            if (arg == "--frames")
                frames = static_cast<long>(number);
            else if (arg == "--seconds")
                seconds = number;
            else if (arg == "--frame-time")
                frameTime = number;
            else if (arg == "--version")
                host.SetVersions(static_cast<int>(number));
            else
                trace = static_cast<long>(number);
        } else if (arg == "--aircraft") {
            host.SetAircraftFolder(v);
        } else if (arg == "--screen") {
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                std::fprintf(stderr, "simhost: bad --screen %s\n", v);
                return 2;
            }
            host.SetScreenSize(w, h);
        } else if (arg == "--renderer") {
            const std::string r = v;
            if (r != "opengl" && r != "modern") {
                std::fprintf(stderr, "simhost: bad --renderer %s (opengl or modern)\n", v);
                return 2;
            }
            host.SetRenderer(r == "opengl" ? simhost::SimHost::Renderer::OpenGl
                                           : simhost::SimHost::Renderer::Modern);
        } else if (arg == "--place") {
            place = v;
        } else if (arg == "--set") {
            sets.push_back(v);
        } else if (arg == "--rotors") {
            rotors = v;
        } else if (arg == "--hotkey") {
            HotKeyAt at{0, 0};
            // 65@10 presses key 65 before the eleventh frame, the one with index 10.
            if (std::sscanf(v, "%d@%ld", &at.key, &at.frame) != 2) {
                std::fprintf(stderr, "simhost: bad --hotkey %s\n", v);
                return 2;
            }
            hotKeys.push_back(at);
        } else if (arg == "--change-view") {
            double frame = 0;
            if (!ParseNumber(v, &frame) || frame < 0) {
                std::fprintf(stderr, "simhost: bad --change-view %s\n", v);
                return 2;
            }
            viewChanges.push_back(static_cast<long>(frame));
        } else if (arg == "--print") {
            prints.push_back(v);
        } else if (arg == "--png") {
            png = v;
        }
    }
    // Zero gets through the number check in the loop, but the frame time is a divisor below when
    // --seconds is given.
    if (frameTime <= 0) {
        std::fprintf(stderr, "simhost: --frame-time must be positive\n");
        return 2;
    }
    host.SetFrameTime(frameTime);
    host.SetSimulatorFolder(folder);
    // Naming a plug-in with --plugin replaces the folder scan; the two are not combined.
    if (plugins.empty())
        host.AddPluginsFromFolder();
    for (const std::string& p : plugins)
        if (!host.AddPlugin(p)) {
            std::fprintf(stderr, "simhost: %s\n", host.LastError().c_str());
            return 1;
        }
    if (!place.empty()) {
        double x = 0, y = 0, z = 0;
        if (std::sscanf(place.c_str(), "%lf,%lf,%lf", &x, &y, &z) != 3) {
            std::fprintf(stderr, "simhost: bad --place %s\n", place.c_str());
            return 2;
        }
        host.PlaceAircraft(x, y, z);
    }
    for (const std::string& s : sets) {
        // Splits at the first equals sign. A text without one, or with nothing before it, is
        // refused.
        const size_t eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "simhost: bad --set %s\n", s.c_str());
            return 2;
        }
        double value = 0;
        // With nothing after the sign ParseNumber fails, so NAME= is an error and not a zero.
        if (!ParseNumber(s.c_str() + eq + 1, &value)) {
            std::fprintf(stderr, "simhost: bad --set %s\n", s.c_str());
            return 2;
        }
        host.Set(s.substr(0, eq), value);
    }
    if (!rotors.empty()) {
        // Starts at the hover speed, which stays for the word hover; other text has to parse as a
        // number and replaces it.
        double w = host.HoverRotorSpeed();
        if (rotors != "hover" && !ParseNumber(rotors.c_str(), &w)) {
            std::fprintf(stderr, "simhost: bad --rotors %s\n", rotors.c_str());
            return 2;
        }
        // Eight entries are written, of which the multirotor model reads the first four.
        host.SetArray(simhost::DataRefNames::kRotorSpeed, std::vector<float>(8, static_cast<float>(w)));
    }

    if (!host.Start()) {
        std::fprintf(stderr, "simhost: %s\n", host.LastError().c_str());
        return 1;
    }
    // Listed after Start, since the started flag is part of what is printed.
    for (const simhost::PluginView& p : host.Plugins())
        std::printf("plug-in %s: \"%s\" %s\n", p.path.c_str(), p.name.c_str(),
                    p.started ? "started" : "not started");

    // The 0.5 rounds to the nearest frame, so 1 s at 0.02 s gives 50 even if the division lands
    // just below. When both are given, --seconds wins over --frames.
    if (seconds >= 0)
        frames = static_cast<long>(seconds / frameTime + 0.5);
    for (long f = 0; f < frames; ++f) {
        // Events for frame f are delivered before it is stepped, hot keys ahead of view changes.
        // An event numbered at or past the frame count is not reached.
        for (const HotKeyAt& k : hotKeys)
            if (k.frame == f)
                host.PressHotKey(k.key);
        for (long at : viewChanges)
            if (at == f)
                host.ChangeView();
        host.Step(1);
        // f + 1 is the number of frames finished, so --trace 10 prints after 10, 20, 30 and so on.
        if (trace > 0 && (f + 1) % trace == 0)
            PrintRefs(host, prints);
    }
    if (!prints.empty())
        PrintRefs(host, prints);
    const simhost::CameraView camera = host.Camera();
    // A run that left the camera alone prints no camera line; giving --hotkey or --change-view
    // asks for it even if the view ended up unchanged.
    if (camera.controlled || camera.view != simhost::SimView::Forward || !hotKeys.empty() ||
        !viewChanges.empty())
        std::printf("camera: %s view, %s, x=%.2f y=%.2f z=%.2f pitch=%.2f heading=%.2f roll=%.2f zoom=%.2f\n",
                    camera.view == simhost::SimView::Outside ? "outside" : "forward",
                    camera.controlled ? "controlled by a plug-in" : "the simulator's own", camera.x, camera.y,
                    camera.z, camera.pitch, camera.heading, camera.roll, camera.zoom);
    const std::string text = host.WindowText();
    if (!text.empty())
        std::printf("window text: %s\n", text.c_str());
    // The image is saved while the host is still running, and the failure path stops the host as
    // well before it returns.
    if (!png.empty() && !host.SaveFramePng(png)) {
        std::fprintf(stderr, "simhost: cannot write %s\n", png.c_str());
        host.Stop();
        return 1;
    }
    host.Stop();
    return 0;
}
