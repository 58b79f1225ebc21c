/*
 * Hosts X-Plane plug-ins without the simulator: it loads their libraries, plays the start-up and
 * shutdown sequence and advances simulated time frame by frame. Settings go into the shared
 * HostCore, which the plug-ins' SDK calls also use. Start loads, starts and enables the plug-ins,
 * Step runs frames through HostCore::RunFrame, and Stop takes the plug-ins down in reverse.
 * Between frames a caller can change datarefs, press keys, move the camera and inspect what was
 * drawn or registered. The core is one per process, so only one SimHost may live at a time, and it
 * resets the core at both ends of its life.
 */
#include "simhost/SimHost.h"

#include "FramePacer.h"
#include "HostCore.h"
#include "ModuleLoader.h"
#include "PluginLibrary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace simhost {
namespace N = DataRefNames;

namespace {
bool g_hostAlive = false;

// stat follows symbolic links, so a link to a plug-in folder counts as a folder.
bool IsDirectory(const std::string& path)
{
    struct stat st
    {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st
    {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#ifdef _WIN32
constexpr const char* kPlatformFolder = "/win_x64/";
constexpr const char* kOlderFile = "/64/win.xpl";
constexpr char kSeparator = '\\';
#else
constexpr const char* kPlatformFolder = "/lin_x64/";
constexpr const char* kOlderFile = "/64/lin.xpl";
constexpr char kSeparator = '/';
#endif

// The forward slash counts on both platforms; on Windows the backslash does too.
bool IsSeparator(char c)
{
    return c == '/' || c == kSeparator;
}

// Windows: "C:\x", "C:/x", "\\server\share" and "\x" (the current drive's root).
bool IsAbsolute(const std::string& path)
{
#ifdef _WIN32
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        IsSeparator(path[2]))
        return true;
#endif
    return !path.empty() && IsSeparator(path[0]);
}

// The plug-in files the simulator loads from its plug-ins folder: single
// *.xpl files in it, and per folder <Name>/<platform>_x64/<Name>.xpl (the
// preferred layout) or else <Name>/64/<platform>.xpl (the older one), the
// platform being win on Windows and lin elsewhere.
std::vector<std::string> PluginFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list, not an error.
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        if (IsDirectory(path)) {
            // The first match wins: for a folder Foo on Linux, Foo/lin_x64/Foo.xpl is tried before
            // Foo/64/lin.xpl. The break keeps a plug-in that ships both layouts from being listed
            // twice.
            for (const std::string& inner : {path + kPlatformFolder + name + ".xpl", path + kOlderFile})
                if (IsFile(inner)) {
                    found.push_back(inner);
                    break;
                }
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xpl") == 0) {
            // A file named just .xpl has only four characters and is passed over.
            found.push_back(path);
        }
    }
    closedir(dir);
    // readdir promises no order; sorting gives the same load order on every run.
    std::sort(found.begin(), found.end());
    return found;
}

// The plug-ins link the system GL library; their gl* calls reach the host's
// off-screen context only when its library comes first in the process.
std::string GlLibraryInFront()
{
    // One function serves as the probe: the library that defines glBegin for the process is taken
    // to receive the other gl* calls too.
    return ModuleLoader::LibraryDefining("glBegin");
}

// Paths are fixed when they are given, because Start may change the working directory and a
// relative path would then point elsewhere. An empty path stays empty, meaning not set, and a path
// is returned as it came if the current directory cannot be read.
std::string Absolute(const std::string& path)
{
    if (path.empty() || IsAbsolute(path))
        return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + kSeparator + path;
}
}  // namespace

struct SimHost::Impl
{
    HostCore& core = HostCore::Instance();
    std::string simulatorFolder;
    // Where Stop returns to; empty if it could not be read, and Stop then stays where it is.
    std::string previousDirectory;
    // Kept in load order, which Stop walks backwards.
    std::vector<std::unique_ptr<PluginLibrary>> plugins;
    bool started = false;
    bool realTime = false;
    // The latest failure only; a later one replaces it.
    std::string error;
    FramePacer pacer;
    std::vector<int> messages;
};

SimHost::SimHost()
    : d(new Impl)
{
    // Thrown before the flag is set and the core is reset. The destructor does not run for an
    // object whose constructor threw, so the host already alive keeps both its flag and its state.
    if (g_hostAlive)
        throw std::logic_error("simhost: only one SimHost may be alive at a time");
    g_hostAlive = true;
    d->core.Reset();
}

SimHost::~SimHost()
{
    // Plug-ins may still call the SDK while they stop, so the core is reset only after that.
    Stop();
    d->core.Reset();
    g_hostAlive = false;
}

// Start makes this the working directory and AddPluginsFromFolder searches below it, so it has to
// be set before either.
void SimHost::SetSimulatorFolder(const std::string& folder)
{
    d->simulatorFolder = Absolute(folder);
}

void SimHost::SetVersions(int simulatorVersion, int sdkVersion, int hostId)
{
    d->core.SetSimulatorVersion(simulatorVersion);
    d->core.sdkVersion = sdkVersion;
    d->core.hostId = hostId;
}

void SimHost::SetRenderer(Renderer renderer)
{
    // Values other than OpenGl and Modern become Automatic.
    d->core.renderer = renderer == Renderer::OpenGl   ? HostCore::Renderer::OpenGl
                       : renderer == Renderer::Modern ? HostCore::Renderer::Modern
                                                      : HostCore::Renderer::Automatic;
}

void SimHost::PublishDataRef(const std::string& name, int types, int size, bool writable)
{
    d->core.refs.Publish(name, types, size, writable);
}

void SimHost::SetAircraftFolder(const std::string& folder)
{
    std::string path = Absolute(folder);
    // The trailing separator lets a file name be appended directly; an unset folder stays empty
    // and does not turn into the root.
    if (!path.empty() && !IsSeparator(path.back()))
        path += kSeparator;
    d->core.aircraftFolder = path;
}

void SimHost::SetAircraftKind(AircraftKind kind)
{
    d->core.model.SetKind(kind == AircraftKind::Multirotor ? FlightModel::Kind::Multirotor
                                                           : FlightModel::Kind::CommandStore);
}

void SimHost::SetScreenSize(int width, int height)
{
    // A size with a zero or negative side is ignored as a whole, keeping the old pair. Start
    // copies the size into the screen datarefs, so it should be set before then for plug-ins to
    // find it.
    if (width > 0 && height > 0) {
        d->core.screenWidth = width;
        d->core.screenHeight = height;
    }
}

void SimHost::SetReferencePoint(double latitude, double longitude, double elevation)
{
    d->core.geodesy.SetReference(latitude, longitude, elevation);
}

void SimHost::SetFrameTime(double seconds)
{
    // RunFor divides by the frame time, so zero and negative values are refused.
    if (seconds > 0)
        d->core.frameTime = seconds;
}

void SimHost::SetRealTime(bool paced)
{
    d->realTime = paced;
}

void SimHost::SetRendering(bool on)
{
    d->core.rendering = on;
}

void SimHost::SetCreateUnknownDataRefs(bool on)
{
    d->core.createUnknownDataRefs = on;
}

void SimHost::SetLenientDataRefs(bool on)
{
    // Both names set the same flag.
    SetCreateUnknownDataRefs(on);
}

bool SimHost::AddPlugin(const std::string& path)
{
    // Only readability is checked here; a file that is no plug-in is found out in Start. A plug-in
    // added while the host runs is not loaded until a Stop and another Start.
    if (access(path.c_str(), R_OK) != 0) {
        d->error = "no plug-in file " + path;
        return false;
    }
    d->plugins.push_back(std::make_unique<PluginLibrary>(Absolute(path)));
    return true;
}

int SimHost::AddPluginsFromFolder()
{
    // Without a simulator folder the search begins in the current directory.
    const std::string folder =
        (d->simulatorFolder.empty() ? std::string(".") : d->simulatorFolder) + "/Resources/plugins";
    int added = 0;
    for (const std::string& path : PluginFilesIn(folder))
        added += AddPlugin(path) ? 1 : 0;
    return added;
}

// False does not always mean that nothing runs. A renderer problem or an unusable simulator folder
// ends the call before any plug-in is touched, but when one of three plug-ins fails, the other two
// are running, Started is true and LastError names the failure. Calling it again while started
// does nothing and returns true.
bool SimHost::Start()
{
    if (d->started)
        return true;
    d->error.clear();
    // Checked before the working directory changes, so a failure here leaves nothing to undo.
    const std::string problem = d->core.RendererProblem();
    if (!problem.empty()) {
        d->error = problem;
        return false;
    }
    char cwd[4096];
    // Recorded before chdir, or the way back would be lost.
    d->previousDirectory = getcwd(cwd, sizeof cwd) ? cwd : "";
    if (!d->simulatorFolder.empty() && chdir(d->simulatorFolder.c_str()) != 0) {
        d->error = "cannot enter simulator folder " + d->simulatorFolder;
        return false;
    }
    // Set before the plug-ins load, so that Stop also cleans up after a start in which some of
    // them failed.
    d->started = true;
    d->pacer.Start(FramePacer::Clock::now());
    d->core.systemFolder =
        (d->simulatorFolder.empty() ? d->previousDirectory : d->simulatorFolder) + kSeparator;
    // Plug-ins read engine count, screen size and position already while starting.
    d->core.model.Initialise(d->core.refs, d->core.geodesy);
    d->core.refs.SetScalar(N::kScreenWidth, d->core.screenWidth);
    d->core.refs.SetScalar(N::kScreenHeight, d->core.screenHeight);
    d->core.PublishRenderer();
    bool ok = true;
    for (auto& plugin : d->plugins) {
        std::string error;
        // A plug-in that fails to load stays in the list; with its flags unset, later messages and
        // stops pass it by.
        if (!plugin->Load(&error)) {
            d->error = error;
            ok = false;
            continue;
        }
        // A plug-in that returns 0 stays loaded but receives no messages and no XPluginStop; Stop
        // only unloads it.
        if (plugin->Start() == 0) {
            d->error = "XPluginStart of " + plugin->Path() + " returned 0";
            ok = false;
            continue;
        }
        // Declining to enable is not counted as a failure: the plug-in gets no messages but still
        // receives XPluginStop.
        plugin->Enable();
    }
    // Once every plug-in is enabled, the user's aircraft is loaded.
    SendMessage(XPLM_MSG_PLANE_LOADED, nullptr);
    // A mismatch is judged by the library's name and only prints a warning; the result of Start is
    // not affected.
    const std::string gl = GlLibraryInFront();
    if (d->core.rendering && gl.find("OSMesa") == std::string::npos)
        std::fprintf(stderr, "simhost: the plug-ins' GL calls reach %s, not the off-screen context\n",
                     gl.empty() ? "no GL library" : gl.c_str());
    return ok;
}

void SimHost::Stop()
{
    if (!d->started)
        return;
    // The first pass stops every plug-in before the second unloads any library, so stop code that
    // reaches into another plug-in still finds it mapped. Those loaded last go first.
    for (auto it = d->plugins.rbegin(); it != d->plugins.rend(); ++it)
        (*it)->Stop();
    for (auto it = d->plugins.rbegin(); it != d->plugins.rend(); ++it)
        (*it)->Unload();
    if (!d->previousDirectory.empty() && chdir(d->previousDirectory.c_str()) != 0)
        d->error = "cannot return to " + d->previousDirectory;
    // The plug-ins stay in the list, so another Start loads them again from new copies.
    d->started = false;
}

bool SimHost::Started() const
{
    return d->started;
}

std::string SimHost::LastError() const
{
    return d->error;
}

void SimHost::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (d->realTime) {
            // Cut to whole microseconds: a frame time of 1/60 s gives 16666.
            const auto frame = std::chrono::microseconds(static_cast<long>(d->core.frameTime * 1e6));
            std::this_thread::sleep_until(d->pacer.Next(FramePacer::Clock::now(), frame));
        }
        d->core.RunFrame();
    }
}

void SimHost::RunFor(double simulatedSeconds)
{
    // Rounds up to whole frames: at 0.02 s a frame, 0.05 s is 2.5 frames and runs 3. The small
    // subtraction keeps a quotient that rounding pushed just above 50 from costing a 51st frame.
    Step(static_cast<int>(std::ceil(simulatedSeconds / d->core.frameTime - 1e-9)));
}

double SimHost::ElapsedTime() const
{
    return d->core.Elapsed();
}

long SimHost::Frames() const
{
    return d->core.Frames();
}

bool SimHost::HasDataRef(const std::string& name) const
{
    return d->core.refs.Find(name, false) != nullptr;
}

double SimHost::Get(const std::string& name) const
{
    const DataRef* ref = d->core.refs.Find(name, false);
    // An unknown name reads as 0.0, just like a stored zero; HasDataRef tells the two apart.
    return ref ? ref->Scalar() : 0.0;
}

void SimHost::Set(const std::string& name, double value)
{
    // Passing true asks Find to create a missing dataref, and the result is used without a null
    // test; the reading methods pass false, so asking for a name does not create it.
    d->core.refs.Find(name, true)->SetScalar(value);
}

std::vector<float> SimHost::GetArray(const std::string& name) const
{
    const DataRef* ref = d->core.refs.Find(name, false);
    // The result is a copy, so later frames do not change it; an unknown name gives an empty one.
    return ref ? std::vector<float>(ref->values.begin(), ref->values.end()) : std::vector<float>();
}

int SimHost::DataRefTypes(const std::string& name) const
{
    const DataRef* ref = d->core.refs.Find(name, false);
    return ref ? ref->types : 0;
}

void SimHost::SetArray(const std::string& name, const std::vector<float>& values, int offset)
{
    DataRef* ref = d->core.refs.Find(name, true);
    // Entries outside the given stretch are not written: three values at offset 2 set entries 2, 3
    // and 4.
    for (size_t i = 0; i < values.size(); ++i)
        ref->SetEntry(offset + static_cast<int>(i), values[i]);
}

std::vector<std::string> SimHost::CreatedDataRefs() const
{
    return d->core.CreatedDataRefs();
}

std::vector<std::string> SimHost::MissedDataRefs() const
{
    return d->core.MissedDataRefs();
}

// Puts the aircraft at rest in a new place. The attitude is stored twice, as a quaternion and as
// angles in degrees, and the two must describe the same rotation.
void SimHost::PlaceAircraft(double x, double y, double z, double pitch, double roll, double heading)
{
    DataRefStore& refs = d->core.refs;
    refs.SetScalar(N::kLocalX, x);
    refs.SetScalar(N::kLocalY, y);
    refs.SetScalar(N::kLocalZ, z);
    // Motion left from before the move would otherwise carry on from the new position.
    for (const char* name : {N::kVelX, N::kVelY, N::kVelZ, N::kAccX, N::kAccY, N::kAccZ, N::kP, N::kQ, N::kR})
        refs.SetScalar(name, 0.0);
    // Converts degrees to half the angle in radians, as quaternion terms need: 90 degrees becomes
    // 0.785.
    const double k = 3.14159265358979323846 / 360.0;  // half angles
    const double cp = std::cos(pitch * k), sp = std::sin(pitch * k);
    const double cr = std::cos(roll * k), sr = std::sin(roll * k);
    const double ch = std::cos(heading * k), sh = std::sin(heading * k);
    // The scalar part comes first, and roll, pitch or heading on its own shows up in entry 1, 2 or
    // 3. A heading of 90 with no pitch or roll gives 0.707, 0, 0, 0.707.
    const float q[4] = {
        static_cast<float>(ch * cp * cr + sh * sp * sr), static_cast<float>(ch * cp * sr - sh * sp * cr),
        static_cast<float>(ch * sp * cr + sh * cp * sr), static_cast<float>(sh * cp * cr - ch * sp * sr)};
    for (int i = 0; i < 4; ++i)
        refs.SetEntry(N::kQuaternion, i, q[i]);
    refs.SetScalar(N::kTheta, pitch);
    refs.SetScalar(N::kPhi, roll);
    refs.SetScalar(N::kPsi, heading);
}

double SimHost::HoverRotorSpeed() const
{
    return d->core.model.HoverSpeed();
}

int SimHost::PressHotKey(int virtualKey, int flags)
{
    return d->core.PressHotKey(virtualKey, flags);
}

std::vector<std::string> SimHost::HotKeys() const
{
    return d->core.HotKeyDescriptions();
}

std::vector<int> SimHost::ButtonPresses() const
{
    return d->core.ButtonPresses();
}

std::vector<int> SimHost::ButtonsHeld() const
{
    return d->core.ButtonsHeld();
}

std::vector<std::string> SimHost::CommandsRun() const
{
    return d->core.CommandsRun();
}

void SimHost::ChangeView()
{
    d->core.ChangeView();
}

int SimHost::ClickWindow(int x, int y)
{
    return d->core.ClickWindow(x, y);
}

CameraView SimHost::Camera() const
{
    // The pose is copied out field by field, so the returned view does not follow later frames.
    const CameraPose& p = d->core.Camera();
    CameraView view;
    view.controlled = d->core.CameraControlled();
    view.view = d->core.View();
    view.x = p.x, view.y = p.y, view.z = p.z;
    view.pitch = p.pitch, view.heading = p.heading, view.roll = p.roll, view.zoom = p.zoom;
    return view;
}

void SimHost::SetCamera(const CameraView& view)
{
    d->core.fixedView = true;
    // Filled by position, so the order must match CameraPose's members; they are all floats, and a
    // swapped pair would still compile.
    d->core.fixedPose = CameraPose{view.x, view.y, view.z, view.pitch, view.heading, view.roll, view.zoom};
}

void SimHost::FollowAircraft()
{
    // Clears only the flag; the pose given to SetCamera stays stored.
    d->core.fixedView = false;
}

// Zoom divides the tangent of the half angle, not the angle, by the same rule as the renderer's
// projection: a base of 60 degrees at zoom 2 gives 32.2 and not 30. A zoom of zero or less counts
// as 1.
double SimHost::FieldOfView(double zoom, double baseFov)
{
    const double pi = 3.14159265358979323846;
    const double z = zoom > 0 ? zoom : 1.0;
    return 2.0 * std::atan(std::tan(baseFov * 0.5 * pi / 180.0) / z) * 180.0 / pi;
}

double SimHost::RenderedFieldOfView(double zoom) const
{
    return FieldOfView(zoom, OffscreenRenderer::Instance().FieldOfView());
}

int SimHost::IncompleteCameraPoses() const
{
    return d->core.IncompleteCameraPoses();
}

int SimHost::LoadedObjects() const
{
    return d->core.objects.LoadedObjects();
}

int SimHost::ObjectInstances() const
{
    return d->core.objects.Instances();
}

int SimHost::PlacedObjectInstances() const
{
    return d->core.objects.PlacedInstances();
}

void SimHost::SendMessage(int message, void* param)
{
    // Recorded once per call, even if no plug-in is enabled to receive it.
    d->messages.push_back(message);
    for (auto& plugin : d->plugins)
        plugin->Message(0, message, param);  // from XPLM_PLUGIN_XPLANE
}

std::vector<int> SimHost::MessagesSent() const
{
    return d->messages;
}

std::vector<TextLine> SimHost::WindowTexts() const
{
    return d->core.Texts();
}

std::string SimHost::WindowText() const
{
    std::string all;
    for (const TextLine& t : d->core.Texts()) {
        // Texts A and B give A, a newline and B; empty texts at the front add no blank lines.
        if (!all.empty())
            all += '\n';
        all += t.text;
    }
    return all;
}

int SimHost::TranslucentBoxesDrawn() const
{
    return static_cast<int>(d->core.Boxes().size());
}

std::vector<BoxView> SimHost::TranslucentBoxes() const
{
    std::vector<BoxView> all;
    for (const DrawnBox& b : d->core.Boxes())
        all.push_back(BoxView{b.left, b.top, b.right, b.bottom});
    return all;
}

std::vector<WindowView> SimHost::Windows() const
{
    std::vector<WindowView> all;
    for (const HostWindow& w : d->core.Windows()) {
        WindowView v;
        v.left = w.left, v.top = w.top, v.right = w.right, v.bottom = w.bottom, v.visible = w.visible;
        all.push_back(v);
    }
    return all;
}

GraphicsStateView SimHost::LastGraphicsState() const
{
    return d->core.LastGraphicsState();
}

int SimHost::FlightLoops() const
{
    return d->core.FlightLoopCount();
}

int SimHost::DrawCallbacks() const
{
    return d->core.DrawCallbackCount();
}

// Lists every added plug-in, also those that failed to load, which show started as false. Name,
// signature and description are empty until XPluginStart has been called.
std::vector<PluginView> SimHost::Plugins() const
{
    std::vector<PluginView> all;
    for (const auto& p : d->plugins) {
        PluginView v;
        v.path = p->Path(), v.name = p->Name(), v.signature = p->Signature(),
        v.description = p->Description();
        v.started = p->Started();
        all.push_back(v);
    }
    return all;
}

bool SimHost::SaveFramePng(const std::string& path) const
{
    // A relative path counts from the current directory, which is the simulator folder while a
    // host with one set is running. The result is false while there is no context to read from.
    return OffscreenRenderer::Instance().SavePng(Absolute(path));
}

// The bytes number width times height times 4, or none before a context exists. Either pointer may
// be null.
std::vector<uint8_t> SimHost::FramePixels(int* width, int* height) const
{
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    if (width)
        *width = gl.Width();
    if (height)
        *height = gl.Height();
    return gl.ReadPixels();
}

bool SimHost::ProjectToPixel(double x, double y, double z, double* px, double* py) const
{
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    if (!gl.Ready()) {
        // Before the first frame the projection uses the configured screen.
        return false;
    }
    // Combines the core's camera with the renderer's current size and field of view, so the pixel
    // fits the rows and columns that FramePixels returns. When it fails, px and py are left as
    // they were.
    return gl.Project(d->core.Camera(), x, y, z, px, py);
}

}  // namespace simhost
