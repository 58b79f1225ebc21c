#pragma once
#include "DataRefStore.h"
#include "FlightModel.h"
#include "Geodesy.h"
#include "ObjectStore.h"
#include "OffscreenRenderer.h"
#include "xplm/Xplm.h"
#include "simhost/HostViews.h"

#include <list>
#include <string>
#include <vector>

namespace simhost {

struct DrawnBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct HostWindow
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    XPLMDrawWindow_f draw = nullptr;
    XPLMHandleKey_f key = nullptr;
    XPLMHandleMouseClick_f mouse = nullptr;
    void* ref = nullptr;
    bool alive = true;
};

// The simulator's state and frame loop behind the SDK layer's exported
// operations. One per process; Reset returns it to a fresh start so several
// hosts can run one after another.
class HostCore
{
public:
    static HostCore& Instance();

    // The outside view (free view 1): this far behind and above the aircraft, metres.
    static constexpr double kOutsideBack = 20.0;
    static constexpr double kOutsideUp = 5.0;

    void Reset();

    // The simulator's renderers: OpenGL (X-Plane 11 only) calls the legacy 3-D
    // drawing phases; the modern driver (Vulkan, 11.50 on, and every X-Plane
    // 12) does not. Automatic: OpenGL before 12, modern from 12.
    enum class Renderer { Automatic, OpenGl, Modern };
    static constexpr int kVersionModern3d = 11500;  // the modern 3-D phase and driver exist from 11.50

    // Settings (take effect from the next frame).
    Renderer renderer = Renderer::Automatic;
    int simulatorVersion = 11000;
    int sdkVersion = 301;
    int hostId = xplm_Host_XPlane;
    int screenWidth = 1024;
    int screenHeight = 768;
    double frameTime = 0.02;
    bool rendering = true;
    bool createUnknownDataRefs = false;
    std::string aircraftFolder;  // ends in '/'
    std::string systemFolder;    // ends in '/'

    // The simulator's own view when no plug-in controls the camera: on the
    // aircraft looking along its heading, or this fixed pose.
    bool fixedView = false;
    CameraPose fixedPose;
    Geodesy geodesy;
    FlightModel model;
    DataRefStore refs;

    // Runs one frame: time, flight model, flight loops, camera, drawing, windows.
    void RunFrame();
    double Elapsed() const { return m_elapsed; }
    long Frames() const { return m_frames; }

    // Per-engine arrays have 16 entries from X-Plane 12 on, 8 before.
    void SetSimulatorVersion(int version);
    bool ModernDriver() const;
    // The legacy 3-D drawing phases (0..30) run only under OpenGL (X-Plane 11).
    bool LegacyPhasesRun() const { return !ModernDriver(); }
    // X-Plane 12 renders its 3-D scene with reversed floating-point depth.
    bool ReverseDepth() const { return simulatorVersion >= DataRefNames::kVersion12; }
    // Whether the running simulator has this drawing phase at all.
    bool PhaseExists(int phase) const;
    // Empty when version and renderer go together, else why not.
    std::string RendererProblem() const;
    // The references that describe the renderer, and the field of view rendered.
    void PublishRenderer();
    ObjectStore objects;
    // Camera callbacks handed back a pose with a field left unset (NaN).
    int IncompleteCameraPoses() const { return m_incompletePoses; }

    // SDK operations.
    void AddFlightLoop(XPLMFlightLoop_f fn, float interval, void* ref);
    void RemoveFlightLoop(XPLMFlightLoop_f fn, void* ref);
    DataRef* LookupDataRef(const char* name);
    XPLMHotKeyID AddHotKey(int virtualKey, int flags, const char* description, XPLMHotKey_f fn, void* ref);
    void RemoveHotKey(XPLMHotKeyID id);
    void ButtonPress(int button);
    void ButtonRelease(int button);
    XPLMCommandRef FindCommand(const char* name);
    void CommandOnce(XPLMCommandRef command);
    void TakeCamera(int mode, XPLMCameraControl_f fn, void* ref);
    void ReleaseCamera();
    int CameraMode() const { return m_camera.mode; }
    int AddDrawCallback(XPLMDrawCallback_f fn, int phase, int before, void* ref);
    int RemoveDrawCallback(XPLMDrawCallback_f fn, int phase, int before, void* ref);
    void SetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                          int depthTesting, int depthWriting);
    XPLMWindowID CreateWindow(int left, int top, int right, int bottom, int visible, XPLMDrawWindow_f draw,
                              XPLMHandleKey_f key, XPLMHandleMouseClick_f mouse, void* ref);
    void DestroyWindow(XPLMWindowID id);
    void SetWindowGeometry(XPLMWindowID id, int left, int top, int right, int bottom);
    void DrawTranslucentBox(int left, int top, int right, int bottom);
    void DrawText(const float* rgb, int x, int y, const char* text);

    // What tests and people act and look at.
    int PressHotKey(int virtualKey, int flags);
    void ChangeView();
    int ClickWindow(int x, int y);
    bool CameraControlled() const { return m_camera.fn != nullptr; }
    SimView View() const { return m_view; }
    const CameraPose& Camera() const { return m_pose; }
    const std::vector<int>& ButtonPresses() const { return m_buttonPresses; }
    const std::vector<int>& ButtonsHeld() const { return m_buttonsHeld; }
    const std::vector<std::string>& CommandsRun() const { return m_commandsRun; }
    const std::vector<TextLine>& Texts() const { return m_texts; }
    const std::vector<DrawnBox>& Boxes() const { return m_boxes; }
    const GraphicsStateView& LastGraphicsState() const { return m_graphics; }
    std::vector<HostWindow> Windows() const;
    std::vector<std::string> CreatedDataRefs() const { return m_createdRefs; }
    std::vector<std::string> MissedDataRefs() const { return m_missedRefs; }
    std::vector<std::string> HotKeyDescriptions() const;
    int FlightLoopCount() const;
    int DrawCallbackCount() const;

private:
    struct FlightLoop
    {
        XPLMFlightLoop_f fn;
        void* ref;
        float interval;
        double due;  // seconds, or a frame number when interval < 0
        double lastCall;
        int counter;
        bool alive;
    };
    struct HotKey
    {
        int virtualKey;
        int flags;
        std::string description;
        XPLMHotKey_f fn;
        void* ref;
        bool alive;
    };
    struct DrawCallback
    {
        XPLMDrawCallback_f fn;
        int phase;
        int before;
        void* ref;
        bool alive;
    };
    struct CameraControl
    {
        int mode = 0;
        XPLMCameraControl_f fn = nullptr;
        void* ref = nullptr;
    };

    HostCore() { Reset(); }
    void Schedule(FlightLoop& loop, float interval);
    void RunFlightLoops();
    void ApplyUserControls();
    void RunCamera();
    void Draw();
    void RunDrawPhase(int phase, int before);

    double m_elapsed = 0;
    long m_frames = 0;
    std::list<FlightLoop> m_loops;
    std::list<HotKey> m_hotKeys;
    std::list<DrawCallback> m_draws;
    std::list<HostWindow> m_windows;
    CameraControl m_camera;
    CameraPose m_pose;
    SimView m_view = SimView::Forward;
    std::vector<int> m_buttonPresses;
    std::vector<int> m_buttonsHeld;     // pressed and not yet released
    std::list<std::string> m_commands;  // found commands; their addresses are the handles
    std::vector<std::string> m_commandsRun;
    double m_lastLoopsTime = 0;
    std::vector<TextLine> m_texts;
    std::vector<DrawnBox> m_boxes;
    GraphicsStateView m_graphics;
    std::vector<std::string> m_createdRefs;
    std::vector<std::string> m_missedRefs;
    bool m_in2d = false;
    int m_incompletePoses = 0;
};

}  // namespace simhost
