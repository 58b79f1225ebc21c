#pragma once
// VK_Gimbal's modules wired together: configuration, the endpoint and its
// record store, the F8 hot key that hands the simulator's camera to the
// gimbal, and the camera step.

#include <cstdint>
#include <memory>

#include "GimbalCamera.h"
#include "GimbalConfig.h"
#include "GimbalInbox.h"
#include "SdkGimbalHost.h"
#include "xplm/Xplm.h"

class UdpThread;

class GimbalPlugin
{
public:
    static constexpr const char* kName = "Vaskel Gimbal Simu";
    static constexpr const char* kSignature = "Vaskel.XPlaneSimu.Gimbal";
    static constexpr const char* kDescription = "A plugin that adds simulate Gimbal.";
    static constexpr char kHotKey = XPLM_VK_F8;
    static constexpr XPLMKeyFlags kHotKeyFlags = xplm_DownFlag;
    static constexpr const char* kHotKeyDescription = "Start Pelmar Gimbal Plugin ";
    static constexpr XPLMCommandButtonID kFreeViewButton = xplm_joy_v_fr1;  // outside, no panels
    static constexpr XPLMCameraControlDuration kCameraMode = xplm_ControlCameraUntilViewChanges;

    GimbalPlugin();
    ~GimbalPlugin();

    // Binds the SDK, finds the references, registers the hot key, reads the
    // configuration and starts the endpoint. Returns 1, or 0 (with one line on
    // standard output) when there is no SDK.
    int Start(char* name, char* signature, char* description);
    // Unregisters the hot key, gives the camera back if it holds it, stops the endpoint.
    void Stop();

    // F8: the outside view, then the camera until the user changes the view.
    void OnHotKey();
    int OnCamera(XPLMCameraPosition_t* position, bool losingControl);

    static void HotKeyHandler(void* ref);
    static int CameraCallback(XPLMCameraPosition_t* position, int losingControl, void* ref);
    static void OnDatagram(const unsigned char* data, int32_t length);

private:
    GimbalConfig config_;
    GimbalInbox inbox_;
    SdkGimbalHost host_;
    std::unique_ptr<GimbalCamera> camera_;
    std::unique_ptr<UdpThread> endpoint_;
    XPLMHotKeyID hotKey_ = nullptr;
    bool controlling_ = false;
};
