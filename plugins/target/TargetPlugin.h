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

class UdpThread;

class TargetPlugin
{
public:
    static constexpr const char* kName = "Vaskel Target Simu";
    static constexpr const char* kSignature = "Vaskel.XPlaneSimu.Target";
    static constexpr const char* kDescription = "A plugin that simu for dynamic target.";
    // The 3-D objects phase up to X-Plane 11; X-Plane 12 never calls it and
    // draws plug-ins in the modern 3-D phase instead.
    static constexpr XPLMDrawingPhase kDrawPhase = xplm_Phase_Objects;
    static constexpr XPLMDrawingPhase kDrawPhaseFrom12 = xplm_Phase_Modern3D;
    static constexpr int kVersion12 = 12000;
    static constexpr int kDrawAfter = 0;
    static XPLMDrawingPhase DrawPhaseFor(int simulatorVersion)
    {
        return simulatorVersion >= kVersion12 ? kDrawPhaseFrom12 : kDrawPhase;
    }
    static constexpr uint32_t kReportEvery = 10;  // draw calls per position report

    TargetPlugin();
    ~TargetPlugin();

    // Binds the SDK, registers the draw callback, finds the aircraft's
    // position, reads the configuration and starts the endpoint. Returns 1,
    // or 0 (with one line on standard output) when there is no SDK.
    int Start(char* name, char* signature, char* description);
    void Stop();

    // One frame of the objects phase; returns 1.
    int Draw();

    static int DrawCallback(XPLMDrawingPhase phase, int before, void* ref);
    XPLMDrawingPhase DrawPhase() const { return phase_; }
    static void OnDatagram(const unsigned char* data, int32_t length);

private:
    void Report();

    TargetConfig config_;
    TargetInbox inbox_;
    SdkGeo geo_;
    TargetMotion motion_;
    std::unique_ptr<TargetDrawer> drawer_;
    std::unique_ptr<UdpThread> endpoint_;
    sockaddr_in gcs_{};
    sockaddr_in other_{};
    XPLMDataRef aircraft_[3] = {nullptr, nullptr, nullptr};
    XPLMDrawingPhase phase_ = kDrawPhase;
    bool registered_ = false;
    bool first_ = true;
    uint32_t drawCount_ = 0;
    TargetInbox::Snapshot input_;
};
