/*
 * Plays the simulator's side for plug-ins: it holds the callbacks, windows, hot keys and camera
 * they register and calls them from RunFrame. A frame goes in a fixed order: clock, user controls,
 * flight model, published references, flight loops, camera, drawing, so each stage sees what the
 * earlier ones wrote. Handles given out for windows, hot keys and commands are the addresses of
 * the stored elements. Removing a flight loop, draw callback, window or hot key only marks it
 * dead, and a later sweep erases it, which lets a callback remove itself while its list is being
 * walked.
 */
#include "HostCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace simhost {
namespace N = DataRefNames;
namespace {
constexpr double kPi = 3.14159265358979323846;
}

HostCore& HostCore::Instance()
{
    static HostCore core;
    return core;
}

// Puts settings and run state back to their defaults, so options have to be set after this call.
// Registered callbacks are dropped without being told, a camera holder included, and window, hot
// key and command handles given out earlier are no longer valid.
void HostCore::Reset()
{
    renderer = Renderer::Automatic;
    simulatorVersion = 11000;
    sdkVersion = 301;
    hostId = xplm_Host_XPlane;
    screenWidth = 1024;
    screenHeight = 768;
    frameTime = 0.02;
    rendering = true;
    createUnknownDataRefs = false;
    aircraftFolder.clear();
    systemFolder.clear();
    fixedView = false;
    fixedPose = CameraPose();
    geodesy.SetReference(30.0, 120.0, 0.0);
    model.SetKind(FlightModel::Kind::Multirotor);
    // Goes with the version 11000 set above; SetSimulatorVersion keeps the same pairing for later
    // changes.
    refs.SetEngineSlots(DataRefNames::kEngineSlotsBefore12);
    refs.Reset();
    m_elapsed = 0;
    m_frames = 0;
    m_loops.clear();
    m_hotKeys.clear();
    m_draws.clear();
    m_windows.clear();
    m_camera = CameraControl();
    m_pose = CameraPose();
    m_view = SimView::Forward;
    m_buttonPresses.clear();
    m_buttonsHeld.clear();
    m_commands.clear();
    m_commandsRun.clear();
    m_lastLoopsTime = 0;
    m_texts.clear();
    m_boxes.clear();
    m_graphics = GraphicsStateView();
    m_createdRefs.clear();
    m_missedRefs.clear();
    m_incompletePoses = 0;
    objects.Reset();
}

// Automatic goes by the version. An explicit choice is taken as it is, even one that
// RendererProblem objects to.
bool HostCore::ModernDriver() const
{
    if (renderer == Renderer::Automatic)
        return simulatorVersion >= N::kVersion12;
    return renderer == Renderer::Modern;
}

// Asked when a callback is registered and again when it is drawn, so a callback accepted earlier
// falls silent if a change of version or renderer takes its phase away. A phase number not listed
// here does not exist.
bool HostCore::PhaseExists(int phase) const
{
    switch (phase) {
    case xplm_Phase_FirstScene:
    case xplm_Phase_Terrain:
    case xplm_Phase_Airports:
    case xplm_Phase_Vectors:
    case xplm_Phase_Objects:
    case xplm_Phase_Airplanes:
    case xplm_Phase_LastScene:
        return LegacyPhasesRun();
    case xplm_Phase_Modern3D:
        return simulatorVersion >= kVersionModern3d;
    case xplm_Phase_FirstCockpit:
    case xplm_Phase_Panel:
    case xplm_Phase_Gauges:
    case xplm_Phase_Window:
    case xplm_Phase_LastCockpit:
        return true;
    default:
        return false;
    }
}

// Empty text means the version and renderer go together. Automatic passes both checks, as it
// follows the version.
std::string HostCore::RendererProblem() const
{
    if (renderer == Renderer::OpenGl && simulatorVersion >= N::kVersion12)
        return "X-Plane 12 has no OpenGL renderer";
    if (renderer == Renderer::Modern && simulatorVersion < kVersionModern3d)
        return "the modern (Vulkan) renderer needs version 11500 or later";
    return "";
}

// Runs ahead of the flight loops, so a field of view written by a flight loop is handed to the
// renderer one frame later.
void HostCore::PublishRenderer()
{
    refs.SetScalar(N::kModernDriver, ModernDriver() ? 1 : 0);
    refs.SetScalar(N::kReverseFloatZ, ReverseDepth() ? 1 : 0);
    OffscreenRenderer::Instance().SetFieldOfView(refs.Scalar(N::kFieldOfView));
    OffscreenRenderer::Instance().SetReverseDepth(ReverseDepth());
}

void HostCore::RunFrame()
{
    // Done at the first frame and not in Reset, so that the aircraft kind, the reference point and
    // the data references set in between are taken into account.
    if (m_frames == 0)
        model.Initialise(refs, geodesy);
    // The clock moves first: with the default frame time the first frame runs at 0.02 s, not at 0.
    m_elapsed += frameTime;
    ++m_frames;
    ApplyUserControls();
    model.Step(refs, geodesy, frameTime);
    refs.SetScalar(N::kScreenWidth, screenWidth);
    refs.SetScalar(N::kScreenHeight, screenHeight);
    refs.SetScalar(N::kRunningTime, m_elapsed);
    PublishRenderer();
    RunFlightLoops();
    RunCamera();
    // Published after the camera has run, so draw callbacks read this frame's view position while
    // flight loops still saw the previous one.
    refs.SetScalar(N::kViewX, m_pose.x);
    refs.SetScalar(N::kViewY, m_pose.y);
    refs.SetScalar(N::kViewZ, m_pose.z);
    Draw();
}

// Version and engine slots have to change together; assigning simulatorVersion directly would
// leave the slot count behind.
void HostCore::SetSimulatorVersion(int version)
{
    simulatorVersion = version;
    refs.SetEngineSlots(version >= N::kVersion12 ? N::kEngineSlotsFrom12 : N::kEngineSlotsBefore12);
}

// Without its override switch a value the simulator computes is rewritten
// from the user's controls every frame, so a plug-in's write does not stick.
void HostCore::ApplyUserControls()
{
    for (const N::Overridden& o : N::kOverridden) {
        // Either switch being non-zero leaves the target to the plug-in. The second switch is
        // optional and may be null.
        if (refs.Scalar(o.overrideA) != 0 || (o.overrideB && refs.Scalar(o.overrideB) != 0))
            continue;
        DataRef* target = refs.Find(o.target, false);
        const DataRef* source = o.source ? refs.Find(o.source, false) : nullptr;
        if (!target)
            continue;
        // Without a source reference each entry gets the fixed constant of the table row.
        for (int i = 0; i < target->Size(); ++i)
            target->SetEntry(i, source ? source->Entry(i) : o.constant);
    }
    // An engine runs while its mixture is above cut-off.
    if (DataRef* running = refs.Find(N::kEngineRunning, false))
        for (int i = 0; i < running->Size(); ++i)
            running->SetEntry(i, refs.Entry(N::kMixture, i) > 0.0f ? 1 : 0);
}

// Sets when a loop is next due. A negative interval counts frames and a positive one seconds: -3
// at frame 10 gives frame 13, 0.5 at 2.0 s gives 2.5 s. A value between -1 and 0 waits one whole
// frame. due therefore has two units, and the sign of interval tells RunFlightLoops which one
// applies.
void HostCore::Schedule(FlightLoop& loop, float interval)
{
    loop.interval = interval;
    if (interval < 0)
        loop.due = static_cast<double>(m_frames) + std::max(1.0, static_cast<double>(-interval));
    else
        loop.due = m_elapsed + interval;
}

void HostCore::RunFlightLoops()
{
    for (FlightLoop& loop : m_loops) {
        // An interval of zero keeps the loop registered but idle until AddFlightLoop gives it a
        // new one.
        if (!loop.alive || loop.interval == 0)
            continue;
        // m_elapsed is a sum of frame times, and without the small tolerance rounding could make a
        // loop miss its frame and run one late.
        const bool due = loop.interval < 0 ? m_frames >= loop.due : m_elapsed + 1e-9 >= loop.due;
        if (!due)
            continue;
        const float since = static_cast<float>(m_elapsed - loop.lastCall);
        const float sinceLoops = static_cast<float>(m_elapsed - m_lastLoopsTime);
        loop.lastCall = m_elapsed;
        const float next = loop.fn(since, sinceLoops, ++loop.counter, loop.ref);
        // The callback may have removed itself, and then its return value no longer matters.
        if (loop.alive)
            Schedule(loop, next);
    }
    // Erased after the walk, because a callback may remove loops, its own among them, while the
    // walk is going on.
    m_loops.remove_if([](const FlightLoop& l) { return !l.alive; });
    m_lastLoopsTime = m_elapsed;
}

// Chooses the view for this frame: a plug-in's camera callback comes first, then the fixed pose,
// then the simulator's own view.
void HostCore::RunCamera()
{
    if (!m_camera.fn && fixedView) {
        m_pose = fixedPose;
        return;
    }
    if (!m_camera.fn) {
        // The simulator's own view: from the aircraft looking along its heading,
        // or, outside, from behind and above it looking down at it.
        const double heading = refs.Scalar(N::kPsi);
        const bool outside = m_view == SimView::Outside;
        const double back = outside ? kOutsideBack : 0.0;
        const double h = heading * kPi / 180.0;
        // Steps back against the heading. z points south, so at heading 0 the camera moves to
        // larger z, and at heading 90 to smaller x.
        m_pose.x = static_cast<float>(refs.Scalar(N::kLocalX) - back * std::sin(h));
        m_pose.y = static_cast<float>(refs.Scalar(N::kLocalY) + (outside ? kOutsideUp : 1.5));
        m_pose.z = static_cast<float>(refs.Scalar(N::kLocalZ) + back * std::cos(h));
        // The downward angle follows from the two offsets, so the line of sight passes through the
        // aircraft.
        m_pose.pitch = outside ? static_cast<float>(-std::atan2(kOutsideUp, kOutsideBack) * 180.0 / kPi)
                               : static_cast<float>(refs.Scalar(N::kTheta));
        m_pose.heading = static_cast<float>(heading);
        m_pose.roll = 0;
        m_pose.zoom = 1;
        return;
    }
    // What the callback gets is undefined: it must set every field.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    XPLMCameraPosition_t position{nan, nan, nan, nan, nan, nan, nan};
    // Copied because the callback may take or release the camera. The check after the call then
    // drops the control only if it is still the one that ran, not a new one set from inside.
    const CameraControl control = m_camera;
    const int keep = control.fn(&position, 0, control.ref);
    // A field that is still NaN was not filled in. The pose counts as incomplete once, however
    // many fields are missing, and is used all the same.
    for (float v :
         {position.x, position.y, position.z, position.pitch, position.heading, position.roll, position.zoom})
        if (std::isnan(v)) {
            ++m_incompletePoses;
            break;
        }
    m_pose = CameraPose{position.x,       position.y,    position.z,   position.pitch,
                        position.heading, position.roll, position.zoom};
    if (!keep && m_camera.fn == control.fn && m_camera.ref == control.ref)
        m_camera = CameraControl();
}

void HostCore::Draw()
{
    // Texts and boxes are collected afresh, so after a frame the lists hold what that frame drew.
    m_texts.clear();
    m_boxes.clear();
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    // When the renderer cannot be prepared the callbacks below still run, without the drawing
    // around them.
    const bool haveGl = gl.Prepare(screenWidth, screenHeight);

    // The set puts the phases in ascending order and drops repeats. The window phase is always in
    // it, so windows are drawn even when no draw callback is registered.
    std::set<int> phases{xplm_Phase_Window};
    for (const DrawCallback& d : m_draws)
        if (d.alive && PhaseExists(d.phase))
            phases.insert(d.phase);

    m_in2d = false;
    if (haveGl)
        gl.Begin3d(m_pose);
    // The scene: under OpenGL the legacy phases around the ground and the
    // objects; under the modern driver none of them.
    if (LegacyPhasesRun()) {
        // The legacy phases go round twice, with before = 1 ahead of the ground and objects and
        // with before = 0 after them.
        for (int phase : phases)
            if (phase <= xplm_Phase_LastScene)
                RunDrawPhase(phase, 1);
    }
    if (haveGl && rendering)
        gl.DrawGround();
    objects.Draw(haveGl && rendering);
    if (LegacyPhasesRun()) {
        for (int phase : phases)
            if (phase <= xplm_Phase_LastScene)
                RunDrawPhase(phase, 0);
    }
    for (int phase : phases) {
        // Legacy phases were handled above. What is left is the modern 3-D phase, which still runs
        // in the 3-D setup, and then the cockpit phases.
        if (phase <= xplm_Phase_LastScene)
            continue;
        // Switches to 2-D once, at the first cockpit phase; the window phase makes sure that this
        // happens in every frame.
        if (phase >= xplm_Phase_FirstCockpit && !m_in2d) {
            m_in2d = true;
            if (haveGl)
                gl.Begin2d();
        }
        RunDrawPhase(phase, 1);
        if (phase == xplm_Phase_Window) {
            // Windows come between the before and after callbacks of their phase, in order of
            // creation, so a later window is painted over an earlier one.
            for (HostWindow& w : m_windows)
                if (w.alive && w.visible && w.draw)
                    w.draw(&w, w.ref);
        }
        RunDrawPhase(phase, 0);
    }
    m_draws.remove_if([](const DrawCallback& d) { return !d.alive; });
    m_windows.remove_if([](const HostWindow& w) { return !w.alive; });
}

void HostCore::RunDrawPhase(int phase, int before)
{
    if (!PhaseExists(phase))
        return;
    // Copy: a callback may register or unregister callbacks.
    std::vector<DrawCallback> calls;
    // A callback registered from inside this pass is not in the copy and waits for the next pass
    // of its phase.
    for (const DrawCallback& d : m_draws)
        if (d.alive && d.phase == phase && d.before == before)
            calls.push_back(d);
    for (const DrawCallback& d : calls)
        d.fn(phase, before, d.ref);
}

void HostCore::AddFlightLoop(XPLMFlightLoop_f fn, float interval, void* ref)
{
    if (!fn)
        return;
    // The same function with the same ref is one loop: registering it again only changes its
    // timing.
    for (FlightLoop& loop : m_loops)
        if (loop.alive && loop.fn == fn && loop.ref == ref) {
            Schedule(loop, interval);
            return;
        }
    FlightLoop loop{fn, ref, interval, 0, m_elapsed, 0, true};
    Schedule(loop, interval);
    m_loops.push_back(loop);
}

// The entry stays in the list until RunFlightLoops sweeps it, so this may be called from inside a
// flight loop.
void HostCore::RemoveFlightLoop(XPLMFlightLoop_f fn, void* ref)
{
    for (FlightLoop& loop : m_loops)
        if (loop.fn == fn && loop.ref == ref)
            loop.alive = false;
}

DataRef* HostCore::LookupDataRef(const char* name)
{
    if (!name)
        return nullptr;
    // Looks without creating first, so that a reference made up in lenient mode can be told from a
    // known one and recorded. Names that stay unfound are recorded too, once for each failed
    // look-up.
    DataRef* found = refs.Find(name, false);
    if (!found && createUnknownDataRefs) {
        found = refs.Find(name, true);
        if (found)
            m_createdRefs.push_back(name);
    }
    if (!found)
        m_missedRefs.push_back(name);
    return found;
}

XPLMHotKeyID HostCore::AddHotKey(int virtualKey, int flags, const char* description, XPLMHotKey_f fn,
                                 void* ref)
{
    if (!fn)
        return nullptr;
    // The key is cut to its low 8 bits here and in PressHotKey, so both sides compare the same
    // range. A missing description is stored as empty text.
    m_hotKeys.push_back(HotKey{virtualKey & 0xFF, flags, description ? description : "", fn, ref, true});
    return &m_hotKeys.back();
}

void HostCore::RemoveHotKey(XPLMHotKeyID id)
{
    for (HotKey& key : m_hotKeys)
        if (&key == id)
            key.alive = false;
}

// Logs the press and adds one held entry, so a button pressed twice needs two releases. The one
// button tested here also moves the simulator's own view outside.
void HostCore::ButtonPress(int button)
{
    m_buttonPresses.push_back(button);
    m_buttonsHeld.push_back(button);
    if (button == xplm_joy_v_fr1)
        m_view = SimView::Outside;
}

void HostCore::ButtonRelease(int button)
{
    const auto held = std::find(m_buttonsHeld.begin(), m_buttonsHeld.end(), button);
    if (held != m_buttonsHeld.end())
        m_buttonsHeld.erase(held);
}

XPLMCommandRef HostCore::FindCommand(const char* name)
{
    // The view commands the kit may use; other names are unknown, as in a simulator without them.
    static const char* const kKnown[] = {"sim/view/free_camera", "sim/view/chase", "sim/view/circle",
                                         "sim/view/forward_with_nothing"};
    if (!name)
        return nullptr;
    // A name already looked up gives the same handle again, because the handle is the address of
    // its stored string.
    for (std::string& command : m_commands)
        if (command == name)
            return &command;
    for (const char* known : kKnown)
        if (std::string(known) == name) {
            m_commands.push_back(name);
            return &m_commands.back();
        }
    return nullptr;
}

// Records the name of the command and does nothing else. A handle that FindCommand did not give
// out matches nothing and is ignored.
void HostCore::CommandOnce(XPLMCommandRef command)
{
    for (const std::string& c : m_commands)
        if (&c == command)
            m_commandsRun.push_back(c);
}

// Replaces a present holder without notifying it; ChangeView is where a holder is told of its
// loss. A null function leaves the current control in place.
void HostCore::TakeCamera(int mode, XPLMCameraControl_f fn, void* ref)
{
    if (!fn)
        return;
    m_camera.mode = mode;
    m_camera.fn = fn;
    m_camera.ref = ref;
}

void HostCore::ReleaseCamera()
{
    m_camera = CameraControl();
}

int HostCore::AddDrawCallback(XPLMDrawCallback_f fn, int phase, int before, void* ref)
{
    // A phase the running simulator does not have is refused.
    if (!fn || !PhaseExists(phase))
        return 0;
    // before is reduced to 0 or 1, since RunDrawPhase and RemoveDrawCallback compare it for
    // equality.
    m_draws.push_back(DrawCallback{fn, phase, before ? 1 : 0, ref, true});
    return 1;
}

// Function, phase, before and ref must all match. One entry goes per call, so a callback
// registered twice needs two calls, and 0 means nothing matched.
int HostCore::RemoveDrawCallback(XPLMDrawCallback_f fn, int phase, int before, void* ref)
{
    for (DrawCallback& d : m_draws)
        if (d.alive && d.fn == fn && d.phase == phase && d.before == (before ? 1 : 0) && d.ref == ref) {
            d.alive = false;
            return 1;
        }
    return 0;
}

void HostCore::SetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                                int depthTesting, int depthWriting)
{
    // The state is replaced as a whole below, so the running count of calls has to be carried
    // over.
    const int calls = m_graphics.calls + 1;
    m_graphics = GraphicsStateView{fog,           textureUnits, lighting,     alphaTesting,
                                   alphaBlending, depthTesting, depthWriting, calls};
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    if (gl.Ready())
        gl.ApplyGraphicsState(fog, textureUnits, lighting, alphaTesting, alphaBlending, depthTesting,
                              depthWriting);
}

XPLMWindowID HostCore::CreateWindow(int left, int top, int right, int bottom, int visible,
                                    XPLMDrawWindow_f draw, XPLMHandleKey_f key, XPLMHandleMouseClick_f mouse,
                                    void* ref)
{
    HostWindow w;
    w.left = left, w.top = top, w.right = right, w.bottom = bottom;
    w.visible = visible != 0;
    w.draw = draw, w.key = key, w.mouse = mouse, w.ref = ref;
    m_windows.push_back(w);
    return &m_windows.back();
}

void HostCore::DestroyWindow(XPLMWindowID id)
{
    for (HostWindow& w : m_windows)
        if (&w == id)
            w.alive = false;
}

void HostCore::SetWindowGeometry(XPLMWindowID id, int left, int top, int right, int bottom)
{
    for (HostWindow& w : m_windows)
        if (&w == id && w.alive) {
            w.left = left, w.top = top, w.right = right, w.bottom = bottom;
        }
}

void HostCore::DrawTranslucentBox(int left, int top, int right, int bottom)
{
    // Recorded before the renderer is asked, so the box is on the list even when nothing can be
    // drawn. DrawText does the same with its lines.
    m_boxes.push_back(DrawnBox{left, top, right, bottom});
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    if (gl.Ready() && rendering)
        gl.DrawTranslucentBox(left, top, right, bottom);
}

void HostCore::DrawText(const float* rgb, int x, int y, const char* text)
{
    if (!rgb || !text)
        return;
    TextLine t;
    t.x = x, t.y = y;
    t.rgb[0] = rgb[0], t.rgb[1] = rgb[1], t.rgb[2] = rgb[2];
    t.text = text;
    m_texts.push_back(t);
    OffscreenRenderer& gl = OffscreenRenderer::Instance();
    if (gl.Ready() && rendering)
        gl.DrawText(rgb, x, y, text);
}

// Calls each handler whose key and flags both match exactly and returns how many were called.
int HostCore::PressHotKey(int virtualKey, int flags)
{
    int called = 0;
    // Copy: a handler may register or remove hot keys.
    std::vector<HotKey> keys(m_hotKeys.begin(), m_hotKeys.end());
    for (const HotKey& key : keys)
        if (key.alive && key.virtualKey == (virtualKey & 0xFF) && key.flags == flags) {
            key.fn(key.ref);
            ++called;
        }
    // RemoveHotKey only marks keys, so those removed since the last press are erased here too.
    m_hotKeys.remove_if([](const HotKey& k) { return !k.alive; });
    return called;
}

void HostCore::ChangeView()
{
    m_view = SimView::Forward;
    if (!m_camera.fn)
        return;
    const CameraControl control = m_camera;
    // Cleared before the callback is told, so that a plug-in which takes the camera again from
    // inside that call keeps it.
    m_camera = CameraControl();
    // Losing control: one call with a null position.
    control.fn(nullptr, 1, control.ref);
}

// The edges count as inside, and y grows upwards, so top is the larger value. The search stops at
// the first window hit, in order of creation; 0 is returned when none is.
int HostCore::ClickWindow(int x, int y)
{
    for (HostWindow& w : m_windows)
        if (w.alive && w.visible && w.mouse && x >= w.left && x <= w.right && y <= w.top && y >= w.bottom)
            return w.mouse(&w, x, y, 1, w.ref);
    return 0;
}

// Leaves out destroyed windows that still wait for the sweep in Draw. The entries are copies, so
// their addresses do not work as window handles.
std::vector<HostWindow> HostCore::Windows() const
{
    std::vector<HostWindow> all;
    for (const HostWindow& w : m_windows)
        if (w.alive)
            all.push_back(w);
    return all;
}

std::vector<std::string> HostCore::HotKeyDescriptions() const
{
    std::vector<std::string> all;
    for (const HotKey& k : m_hotKeys)
        if (k.alive)
            all.push_back(k.description);
    return all;
}

// Counts live entries and not the list size, because removed loops stay in the list until the next
// sweep.
int HostCore::FlightLoopCount() const
{
    return static_cast<int>(
        std::count_if(m_loops.begin(), m_loops.end(), [](const FlightLoop& l) { return l.alive; }));
}

int HostCore::DrawCallbackCount() const
{
    return static_cast<int>(
        std::count_if(m_draws.begin(), m_draws.end(), [](const DrawCallback& d) { return d.alive; }));
}

}  // namespace simhost
