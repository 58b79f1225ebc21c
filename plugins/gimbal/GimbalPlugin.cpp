#include "GimbalPlugin.h"

#include <atomic>
#include <cstring>

#include "Sdk.h"
#include "SocketApi.h"
#include "UdpThread.h"

namespace {

// The endpoint's handler has no context argument; it reaches the running plug-in here.
std::atomic<GimbalPlugin*> g_running{nullptr};

void CopyText(char* out, const char* text)
{
    if (out)
        std::strcpy(out, text);
}

}  // namespace

GimbalPlugin::GimbalPlugin() = default;

GimbalPlugin::~GimbalPlugin()
{
    if (endpoint_)
        Stop();
}

int GimbalPlugin::Start(char* name, char* signature, char* description)
{
    CopyText(name, kName);
    CopyText(signature, kSignature);
    CopyText(description, kDescription);

    if (BindSdk() == 0) {
        ReportNoSdk("VK_Gimbal");
        return 0;
    }
    host_.FindDataRefs();
    hotKey_ =
        SdkRegisterHotKey(kHotKey, kHotKeyFlags, kHotKeyDescription, &GimbalPlugin::HotKeyHandler, nullptr);
    SocketApi::
        StartUp();  // Winsock 2.2 on Windows, before the configuration resolves host names; never cleaned up

    config_.Read();
    // The store is ready, in its mode, before the receive thread can hand it anything.
    inbox_.Reset();
    inbox_.SetTargetMode(config_.isTarget != 0);
    camera_.reset(new GimbalCamera(inbox_, host_, config_.isTarget != 0, config_.isIntegra != 0));
    controlling_ = false;

    g_running.store(this);
    endpoint_.reset(new UdpThread);
    host_.SetEndpoint(endpoint_.get(), config_.trackerDestination, config_.statusDestination);
    endpoint_->SetLocal("0", config_.thisPort);
    endpoint_->SetReceiveHandler(&GimbalPlugin::OnDatagram);
    endpoint_->SetVerbose(true);
    endpoint_->Start();
    return 1;
}

void GimbalPlugin::Stop()
{
    if (hotKey_)
        SdkUnregisterHotKey(hotKey_);
    hotKey_ = nullptr;
    // The simulator must not call into a library that is about to go.
    if (controlling_)
        SdkReleaseCamera();
    controlling_ = false;
    if (endpoint_)
        endpoint_->Stop();
    g_running.store(nullptr);
}

void GimbalPlugin::OnHotKey()
{
    SdkCommandButtonPress(kFreeViewButton);
    SdkCommandButtonRelease(kFreeViewButton);
    SdkTakeCamera(kCameraMode, &GimbalPlugin::CameraCallback, this);
    controlling_ = true;
}

int GimbalPlugin::OnCamera(XPLMCameraPosition_t* position, bool losingControl)
{
    if (losingControl)
        controlling_ = false;
    if (!position)
        return camera_->Frame(nullptr, losingControl);
    CameraPlacement placement{position->x,       position->y,    position->z,   position->pitch,
                              position->heading, position->roll, position->zoom};
    const int keep = camera_->Frame(&placement, losingControl);
    if (!losingControl) {
        position->x = placement.x, position->y = placement.y, position->z = placement.z;
        position->pitch = placement.pitch, position->heading = placement.heading,
        position->roll = placement.roll;
        position->zoom = placement.zoom;
    }
    return keep;
}

void GimbalPlugin::HotKeyHandler(void*)
{
    try {
        if (GimbalPlugin* self = g_running.load())
            self->OnHotKey();
    } catch (...) {
    }
}

int GimbalPlugin::CameraCallback(XPLMCameraPosition_t* position, int losingControl, void* ref)
{
    try {
        return static_cast<GimbalPlugin*>(ref)->OnCamera(position, losingControl != 0);
    } catch (...) {
        return 1;  // nothing may leave a callback; the next frame tries again
    }
}

void GimbalPlugin::OnDatagram(const unsigned char* data, int32_t length)
{
    if (GimbalPlugin* self = g_running.load())
        self->inbox_.OnDatagram(data, length);
}
