#pragma once
// VK_Target's modules wired together: configuration, the UDP endpoint and
// its inbox, the motion, the drawing and the position reports.

#include "SocketApi.h"

#include <cstdint>
#include <memory>

#include "SdkGeo.h"
#include "xplm/Xplm.h"
#include "TargetConfig.h"
#include "TargetDrawer.h"
#include "TargetInbox.h"
#include "TargetMotion.h"
#include "TargetObjects.h"

class UdpThread;

class TargetPlugin
{
public:
    static constexpr const char* kName = "Vaskel Target Simu";
    static constexpr const char* kSignature = "Vaskel.XPlaneSimu.Target";
    static constexpr const char* kDescription = "A plugin that simu for dynamic target.";
    // The legacy 3-D objects phase, which only X-Plane 11's OpenGL renderer
    // runs; under the modern driver (Vulkan/Metal, 11.50 on) and in every
    // X-Plane 12 the target is an instanced object instead.
    static constexpr XPLMDrawingPhase kDrawPhase = xplm_Phase_Objects;
    static constexpr int kVersion12 = 12000;
    static constexpr int kDrawAfter = 0;
    static bool UsesInstancing(int simulatorVersion, int modernDriver)
    {
        return modernDriver != 0 || simulatorVersion >= kVersion12;
    }
    static constexpr uint32_t kReportEvery = 10;  // frames per position report
    static constexpr float kEveryFrame = -1.0f;

    TargetPlugin();
    ~TargetPlugin();

    // Binds the SDK, registers the flight loop and (OpenGL) the draw
    // callback, finds the aircraft's position, reads the configuration and
    // starts the endpoint. Returns 1, or 0 (with one line on standard output)
    // when there is no SDK.
    int Start(char* name, char* signature, char* description);
    void Stop();

    // One frame: moves the target, places or hides its instance, and reports
    // every tenth frame, whether or not anything is drawn.
    float Frame();
    // The objects phase under OpenGL: draws the target where Frame put it; returns 1.
    int Draw();

    static float FlightLoop(float sinceLastCall, float sinceLastLoop, int counter, void* ref);
    static int DrawCallback(XPLMDrawingPhase phase, int before, void* ref);
    bool Instancing() const { return instancing_; }
    static void OnDatagram(const unsigned char* data, int32_t length);

private:
    void Report();

    TargetConfig config_;
    TargetInbox inbox_;
    SdkGeo geo_;
    TargetMotion motion_;
    std::unique_ptr<TargetDrawer> drawer_;
    std::unique_ptr<TargetObjects> objects_;
    std::unique_ptr<UdpThread> endpoint_;
    sockaddr_in gcs_{};
    sockaddr_in other_{};
    XPLMDataRef aircraft_[3] = {nullptr, nullptr, nullptr};
    bool instancing_ = false;
    bool registered_ = false;
    bool looping_ = false;
    bool first_ = true;
    bool drawerLoaded_ = false;
    uint32_t drawCount_ = 0;
    TargetInbox::Snapshot input_;
};
