#pragma once
#include "simhost/HostViews.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simhost {

enum class AircraftKind {
    Multirotor,    // flies from the rotor speeds (sim/flightmodel/engine/POINT_tacrad)
    CommandStore,  // only stores what the plug-ins write
};

// The stand-in simulator for tests and the simhost program: loads plug-in
// libraries, calls their entry points and runs frames. One host may be alive
// at a time in a process; hosts can run one after another (each starts from
// fresh simulator state and fresh copies of the plug-in libraries).
class SimHost
{
public:
    SimHost();
    ~SimHost();  // stops the plug-ins and unloads them

    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // Settings, before Start. The simulator folder is the working directory
    // while the host is started (plug-ins read their .cfg from it).
    void SetSimulatorFolder(const std::string& folder);
    // From 12000 on the per-engine arrays have 16 entries and the legacy 3-D
    // drawing phases are no longer called.
    void SetVersions(int simulatorVersion, int sdkVersion = 301, int hostId = 1);
    // The renderer: OpenGL runs the legacy 3-D phases (X-Plane 11 only); the
    // modern driver (Vulkan, 11.50 and later, always in 12) does not.
    // Automatic: OpenGL before version 12000, modern from it. Start fails for a
    // pair that does not exist (OpenGL in 12, modern before 11.50).
    enum class Renderer { Automatic, OpenGl, Modern };
    void SetRenderer(Renderer renderer);
    // A data reference another plug-in (or a test) publishes: types are
    // XPLMDataTypeID bits, size the entries of an array (1 for scalars).
    void PublishDataRef(const std::string& name, int types, int size, bool writable);
    void SetAircraftFolder(const std::string& folder);
    void SetAircraftKind(AircraftKind kind);
    void SetScreenSize(int width, int height);
    void SetReferencePoint(double latitude, double longitude, double elevation);
    void SetFrameTime(double seconds);  // simulated seconds per frame (default 0.02)
    void SetRealTime(bool paced);       // pace frames to the wall clock
    void SetRendering(bool on);         // off: callbacks still run, nothing is drawn
    // Data references are strict by default, as in the simulator: unknown names
    // are not found (null handle), reads of a type a reference lacks give 0,
    // such writes and writes to read-only references are ignored, and values
    // the simulator computes are rewritten every frame unless their override
    // switch is set. Lenient: unknown names are created on look-up as plain
    // stores of every type (for tests whose plug-ins keep values of their own).
    void SetLenientDataRefs(bool on);
    void SetCreateUnknownDataRefs(bool on);  // the same switch

    // Plug-in libraries to load: named files, and those the simulator loads
    // from the simulator folder's Resources/plugins/: every *.xpl in it, and
    // per folder <Name>/lin_x64/<Name>.xpl, or else <Name>/64/lin.xpl (on
    // Windows win_x64/ and 64/win.xpl).
    bool AddPlugin(const std::string& path);
    int AddPluginsFromFolder();

    // Loads the plug-ins, calls XPluginStart and XPluginEnable. False (see
    // LastError) when a library cannot be loaded or lacks entry points, or a
    // start returns 0; plug-ins already started stay started.
    bool Start();
    // XPluginDisable and XPluginStop in reverse order, then unloads.
    void Stop();
    bool Started() const;
    std::string LastError() const;

    void Step(int frames = 1);
    void RunFor(double simulatedSeconds);
    double ElapsedTime() const;
    long Frames() const;

    // Data references by name (any numeric reference reads as double).
    bool HasDataRef(const std::string& name) const;
    double Get(const std::string& name) const;
    void Set(const std::string& name, double value);
    std::vector<float> GetArray(const std::string& name) const;
    int DataRefTypes(const std::string& name) const;  // XPLMDataTypeID bits, 0 when unknown
    void SetArray(const std::string& name, const std::vector<float>& values, int offset = 0);
    // Names created by plug-in look-ups that are not published names.
    std::vector<std::string> CreatedDataRefs() const;
    // Names plug-ins looked up that were not found (null handles), in order.
    std::vector<std::string> MissedDataRefs() const;
    // Places the aircraft (local metres) at rest, with an attitude in degrees.
    void PlaceAircraft(double x, double y, double z, double pitch = 0, double roll = 0, double heading = 0);
    double HoverRotorSpeed() const;

    // Input and what was drawn.
    int PressHotKey(int virtualKey, int flags = 8);
    std::vector<std::string> HotKeys() const;
    std::vector<int> ButtonPresses() const;
    std::vector<int> ButtonsHeld() const;  // pressed and not released yet
    std::vector<std::string> CommandsRun() const;
    // The user picks another view (the forward view): the camera owner, if any,
    // gets its one losing-control call. Joystick command button 44 picks the outside view.
    void ChangeView();
    int ClickWindow(int x, int y);
    CameraView Camera() const;
    // The host's own view while no plug-in controls the camera: this pose from
    // the next frame on (controlled is ignored), or back to the aircraft's view.
    void SetCamera(const CameraView& view);
    void FollowAircraft();
    // Horizontal field of view at a zoom factor when zoom 1 shows baseFov degrees.
    static double FieldOfView(double zoom, double baseFov);
    // The same for the field of view the host renders with now (the
    // simulator's sim/graphics/view/field_of_view_deg, 60 unless set).
    double RenderedFieldOfView(double zoom) const;
    // Camera callbacks that left a field of the camera record unset (NaN).
    int IncompleteCameraPoses() const;
    // Objects loaded and not unloaded, and instances, of the plug-ins.
    int LoadedObjects() const;
    int ObjectInstances() const;
    int PlacedObjectInstances() const;
    // XPluginReceiveMessage to every enabled plug-in, from the simulator. Start
    // sends the user's plane loaded (XPLM_MSG_PLANE_LOADED, parameter 0).
    void SendMessage(int message, void* param);
    // Messages sent so far (message numbers).
    std::vector<int> MessagesSent() const;
    std::vector<TextLine> WindowTexts() const;  // drawn during the last frame
    std::string WindowText() const;             // the same, joined with '\n'
    int TranslucentBoxesDrawn() const;
    std::vector<BoxView> TranslucentBoxes() const;  // drawn during the last frame
    std::vector<WindowView> Windows() const;
    GraphicsStateView LastGraphicsState() const;
    int FlightLoops() const;
    int DrawCallbacks() const;
    std::vector<PluginView> Plugins() const;

    // The last rendered frame.
    bool SaveFramePng(const std::string& path) const;
    std::vector<uint8_t> FramePixels(int* width, int* height) const;  // RGBA, top row first
    bool ProjectToPixel(double x, double y, double z, double* px, double* py) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace simhost
