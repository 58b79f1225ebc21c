// tolvo_demo_simulator: the simulator as the demo starts it. Runs simhost in
// real time on a simulator folder with the plug-ins installed there, presses
// F8 so the gimbal plug-in takes the camera, prints the aircraft and camera
// once a second and keeps the latest rendered frame as a PNG. Stops on
// SIGINT/SIGTERM or after --duration seconds.
#include <simhost/DataRefNames.h>
#include <simhost/SimHost.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace names = simhost::DataRefNames;

namespace {

// The handler does nothing but set this flag, whose type is one a signal handler may portably
// write. The loop checks it before each frame, so the last picture and host.Stop() still happen
// after SIGINT or SIGTERM.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}

constexpr int kF8 = 119;     // XPLM_VK_F8
constexpr int kKeyDown = 8;  // xplm_DownFlag

void usage()
{
    std::fprintf(
        stderr,
        "usage: tolvo_demo_simulator --folder DIR [--aircraft DIR] [--duration S] [--png FILE]\n"
        "         [--png-every S] [--f8-after S] [--screen WxH] [--log FILE]\n"
        "  --folder     simulator folder: plug-ins from DIR/Resources/plugins, settings files in DIR\n"
        "  --aircraft   aircraft folder (default DIR/Aircraft/Vaskel)\n"
        "  --png        the rendered frame (the gimbal camera once F8 was pressed), every --png-every\n"
        "               seconds (default 5) and at the end\n"
        "  --f8-after   press F8 after S seconds (default 3; negative: never)\n"
        "  --log        append standard output and error to FILE\n"
        "Without arguments: --folder . and the lines of tolvo_demo_simulator.args there.\n");
}

// One rendered frame: rendering stays off between pictures so that the
// flight loop keeps its 100 frames per second.
bool savePicture(simhost::SimHost& host, const std::string& png)
{
    // The step taken here is the frame that gets saved, so each picture also moves the simulation
    // on by one frame.
    host.SetRendering(true);
    host.Step(1);
    host.SetRendering(false);
    return host.SaveFramePng(png);
}

}  // namespace

// Started without arguments, as the console starts the simulator: the
// working directory is the simulator folder, and the arguments are the lines
// of kArgumentsFile there, if any.
constexpr const char* kArgumentsFile = "tolvo_demo_simulator.args";

// One argument per line, so an option and its value take two lines and spaces in a path need no
// quotes. The folder default comes first because main() lets the last value of an option win: a
// --folder line in the file replaces it. A missing file leaves just the default.
std::vector<std::string> argumentsFile()
{
    std::vector<std::string> lines{"--folder", "."};
    std::ifstream in(kArgumentsFile);
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF file on the line, where it would become
        // part of a path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        args = argumentsFile();
    std::string folder, aircraft, png, log;
    double duration = 0, pngEvery = 5, f8After = 3;
    int width = 800, height = 600;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        // Each option takes a value, so one standing last is an error. This also catches --help
        // given alone.
        if (i + 1 >= args.size()) {
            usage();
            return 2;
        }
        const char* v = args[++i].c_str();
        if (a == "--log")
            log = v;
        else if (a == "--folder")
            folder = v;
        else if (a == "--aircraft")
            aircraft = v;
        else if (a == "--duration")
            duration = std::atof(v);
        else if (a == "--png")
            png = v;
        else if (a == "--png-every")
            pngEvery = std::atof(v);
        else if (a == "--f8-after")
            f8After = std::atof(v);
        else if (a == "--screen") {
            // Both numbers must be read: 1280x720 gives 2, while 1280 alone gives 1 and is
            // refused.
            if (std::sscanf(v, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    // atof turns text without a number into 0, so such a --png-every is refused here. With 0 the
    // next picture time would not advance, and once due a picture would be saved on each pass. A
    // duration of 0 is allowed and means no limit.
    if (folder.empty() || pngEvery <= 0) {
        usage();
        return 2;
    }
    // Opened before the change of directory, so a relative log name counts from the starting
    // directory, whereas a relative --png name counts from the simulator folder.
    if (!log.empty()) {
        if (!std::freopen(log.c_str(), "a", stdout)) {
            std::fprintf(stderr, "tolvo_demo_simulator: cannot write %s\n", log.c_str());
            return 1;
        }
        // No message here: a failed freopen has already closed stderr.
        if (!std::freopen(log.c_str(), "a", stderr))
            return 1;
    }
    if (aircraft.empty())
        aircraft = folder + "/Aircraft/Vaskel";
    // The plug-ins read their settings files from the working directory.
    if (::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "tolvo_demo_simulator: cannot enter %s\n", folder.c_str());
        return 1;
    }
    // Installed before the host starts: a signal during the start is remembered, the loop below is
    // not entered and the host is still stopped.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    simhost::SimHost host;
    host.SetSimulatorFolder(folder);
    host.SetAircraftFolder(aircraft);
    host.SetAircraftKind(simhost::AircraftKind::Multirotor);
    host.SetScreenSize(width, height);
    host.SetFrameTime(0.01);
    host.SetRealTime(true);
    host.SetRendering(false);
    const int plugins = host.AddPluginsFromFolder();
    if (plugins <= 0 || !host.Start()) {
        std::fprintf(stderr, "tolvo_demo_simulator: %s\n",
                     plugins <= 0 ? "no plug-in in Resources/plugins" : host.LastError().c_str());
        return 1;
    }
    for (const simhost::PluginView& p : host.Plugins())
        std::printf("plug-in %s: \"%s\" %s\n", p.path.c_str(), p.name.c_str(),
                    p.started ? "started" : "not started");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    double nextPrint = 1, nextPicture = pngEvery;
    // A negative time counts as already pressed, so the key is never sent.
    bool f8Pressed = f8After < 0;
    // The aircraft's lowest and highest elevation since the last line.
    double lowest = 1e9, highest = -1e9;
    while (!g_stop) {
        const double t = std::chrono::duration<double>(Clock::now() - started).count();
        if (duration > 0 && t >= duration)
            break;
        if (!f8Pressed && t >= f8After) {
            f8Pressed = true;
            const int handled = host.PressHotKey(kF8, kKeyDown);
            std::printf("pressed F8 (%s)\n", handled > 0 ? "a plug-in took it" : "no plug-in has it");
        }
        host.Step(1);
        const double elevation = host.Get(names::kElevation);
        lowest = std::min(lowest, elevation);
        highest = std::max(highest, elevation);
        if (!png.empty() && t >= nextPicture) {
            // Adding the period to the due time rather than to t keeps the schedule from drifting:
            // a 5 s picture taken at 5.02 s is followed by one due at 10 s. After a long stall,
            // overdue pictures are taken on successive passes until the schedule has caught up.
            nextPicture += pngEvery;
            savePicture(host, png);
        }
        if (t >= nextPrint) {
            nextPrint += 1;
            const simhost::CameraView c = host.Camera();
            std::printf(
                "sim %.0f s | alt %.2f m pitch %.1f roll %.1f hdg %.1f | camera %s pitch %.1f heading %.1f "
                "zoom %.2f | alt range %.2f %.2f m\n",
                t, host.Get(names::kElevation), host.Get(names::kTheta), host.Get(names::kPhi),
                host.Get(names::kPsi), c.controlled ? "plug-in" : "aircraft", c.pitch, c.heading, c.zoom,
                lowest, highest);
            // Far outside real elevations, so that the next sample replaces both. Each pass
            // samples before it prints, so the line does not show these start values.
            lowest = 1e9;
            highest = -1e9;
            std::fflush(stdout);
        }
    }
    if (!png.empty()) {
        // Taken before Stop() because it needs one more step. A run shorter than --png-every still
        // gets its picture here.
        if (savePicture(host, png))
            std::printf("camera picture: %s\n", png.c_str());
        else
            std::fprintf(stderr, "tolvo_demo_simulator: cannot write %s\n", png.c_str());
    }
    host.Stop();
    std::printf("simulator stopped after %ld frames\n", host.Frames());
    return 0;
}
