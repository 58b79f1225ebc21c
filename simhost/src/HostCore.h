#pragma once
#include "DataRefStore.h"
#include "FlightModel.h"
#include "Geodesy.h"
#include "OffscreenRenderer.h"
#include "SdkTypes.h"
#include "simhost/HostViews.h"

#include <list>
#include <string>
#include <vector>

namespace simhost {

struct DrawnBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct HostWindow {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    VkWindowDrawFn draw = nullptr;
    VkWindowKeyFn key = nullptr;
    VkWindowMouseFn mouse = nullptr;
    void* ref = nullptr;
    bool alive = true;
};

// The simulator's state and frame loop behind the SDK layer's exported
// operations. One per process; Reset returns it to a fresh start so several
// hosts can run one after another.
class HostCore {
public:
    static HostCore& Instance();

    void Reset();

    // Settings (take effect from the next frame).
    int simulatorVersion = 11000;
    int sdkVersion = 301;
    int hostId = kVkHostSimulator;
    int screenWidth = 1024;
    int screenHeight = 768;
    double frameTime = 0.02;
    bool rendering = true;
    bool createUnknownDataRefs = true;
    std::string aircraftFolder;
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

    // SDK operations.
    void AddFlightLoop(VkFlightLoopFn fn, float interval, void* ref);
    void RemoveFlightLoop(VkFlightLoopFn fn, void* ref);
    DataRef* LookupDataRef(const char* name);
    VkHotKeyId AddHotKey(int virtualKey, int flags, const char* description, VkHotKeyFn fn, void* ref);
    void RemoveHotKey(VkHotKeyId id);
    void ButtonPress(int button);
    void ButtonRelease(int button);
    void TakeCamera(int mode, VkCameraFn fn, void* ref);
    void ReleaseCamera();
    int AddDrawCallback(VkDrawFn fn, int phase, int before, void* ref);
    int RemoveDrawCallback(VkDrawFn fn, int phase, int before, void* ref);
    void SetGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                          int depthTesting, int depthWriting);
    VkWindowId CreateWindow(int left, int top, int right, int bottom, int visible, VkWindowDrawFn draw,
                            VkWindowKeyFn key, VkWindowMouseFn mouse, void* ref);
    void DestroyWindow(VkWindowId id);
    void SetWindowGeometry(VkWindowId id, int left, int top, int right, int bottom);
    void DrawTranslucentBox(int left, int top, int right, int bottom);
    void DrawText(const float* rgb, int x, int y, const char* text);

    // What tests and people act and look at.
    int PressHotKey(int virtualKey, int flags);
    void ChangeView();
    int ClickWindow(int x, int y);
    bool CameraControlled() const { return m_camera.fn != nullptr; }
    const CameraPose& Camera() const { return m_pose; }
    const std::vector<int>& ButtonPresses() const { return m_buttonPresses; }
    const std::vector<TextLine>& Texts() const { return m_texts; }
    const std::vector<DrawnBox>& Boxes() const { return m_boxes; }
    const GraphicsStateView& LastGraphicsState() const { return m_graphics; }
    std::vector<HostWindow> Windows() const;
    std::vector<std::string> CreatedDataRefs() const { return m_createdRefs; }
    std::vector<std::string> HotKeyDescriptions() const;
    int FlightLoopCount() const;
    int DrawCallbackCount() const;

private:
    struct FlightLoop {
        VkFlightLoopFn fn;
        void* ref;
        float interval;
        double due;        // seconds, or a frame number when interval < 0
        double lastCall;
        int counter;
        bool alive;
    };
    struct HotKey {
        int virtualKey;
        int flags;
        std::string description;
        VkHotKeyFn fn;
        void* ref;
        bool alive;
    };
    struct DrawCallback {
        VkDrawFn fn;
        int phase;
        int before;
        void* ref;
        bool alive;
    };
    struct CameraControl {
        int mode = 0;
        VkCameraFn fn = nullptr;
        void* ref = nullptr;
    };

    HostCore() { Reset(); }
    void Schedule(FlightLoop& loop, float interval);
    void RunFlightLoops();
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
    std::vector<int> m_buttonPresses;
    std::vector<TextLine> m_texts;
    std::vector<DrawnBox> m_boxes;
    GraphicsStateView m_graphics;
    std::vector<std::string> m_createdRefs;
    bool m_in2d = false;
};

} // namespace simhost
