/*
 * Connects the flight logic to the simulator's plug-in interface. Start binds the SDK and models,
 * reads configuration and keys, sets up sockets and window, and starts the receive threads last.
 * Each frame, Cycle then runs the bridge and sends a sensor frame, while Draw shows the link
 * state. Received datagrams reach the bridge on the UDP threads through a global instance pointer,
 * and Stop ends loop and threads before it releases the models.
 */
#include "FlightPlugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FlightConfig.h"
#include "FlightDataRefs.h"
#include "LinkKeyFile.h"
#include "MakeAddress.h"
#include "ModelTypeMarker.h"
#include "Sdk.h"
#include "SocketApi.h"
#include "SocketApi.h"
#include "UdpThread.h"
#include "VersionCheck.h"

namespace vkflight {

namespace {
// The receive handlers get only data and length, so they find the plug-in through this pointer.
FlightPlugin* g_instance = nullptr;

int64_t tickMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, which would upset the send
    // interval.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void copyText(char* out, const char* text)
{
    if (!out)
        return;
    // strncpy adds no terminator when the text fills all 255 places, hence the explicit one. The
    // buffer must hold 256 bytes.
    std::strncpy(out, text, 255);
    out[255] = '\0';
}

constexpr const char* kPluginName = "VK_Flight";

template <size_t N> XPLMDataRef findRef(const ScrambledName<N>& name)
{
    return withName(name, [](const char* plain) { return SdkFindDataRef(plain); });
}
}  // namespace

FlightPlugin::FlightPlugin()
    : bridge_(sim_)
{
}

FlightPlugin::~FlightPlugin()
{
    if (g_instance == this)
        g_instance = nullptr;
}

int FlightPlugin::Start(char* name, char* signature, char* description)
{
    copyText(name, kName);
    copyText(signature, kSignature);
    copyText(description, kDescription);
    g_instance = this;
    // Without the SDK (or without its version query) nothing below could work,
    // and reading version 0 would end the host: refuse to start instead.
    if (BindSdk() == 0 || !Binder().IsBound(SdkRole::GetVersions)) {
        ReportNoSdk(kPluginName);
        return 0;
    }
    bridge_.bindModels();

    int simVersion = 0, sdkVersion = 0;
    XPLMHostApplicationID hostId = xplm_Host_Unknown;
    SdkGetVersions(&simVersion, &sdkVersion, &hostId);
    bridge_.helicopter().setSimulatorVersion(simVersion);

    SocketApi::StartUp();  // Winsock 2.2 on Windows, before any address or socket; never cleaned up
    const FlightConfig config = FlightConfig::read(FlightConfig::kFileName, FlightBridge::kDesignModeCode);
    destination_ = config.destination;
    bridge_.configureDesignMode(config.isDesignMode, config.type);
    // Done before the receive threads start, since they use the key without a lock.
    LoadKeys();
    LearnModelType();

    control_.reset(new UdpThread);
    control_->SetLocal("0", kControlPort);
    control_->SetReceiveHandler(&FlightPlugin::OnControlDatagram);
    control_->SetVerbose(true);
    control_->SetRemote(destination_);
    fcs_.reset(new UdpThread);
    fcs_->SetLocal("0", kFcsPort);
    fcs_->SetReceiveHandler(&FlightPlugin::OnCommandDatagram);
    fcs_->SetVerbose(true);
    fcs_->SetRemote(destination_);
    if (simVersion == HelicopterModel::kDataInputVersion) {
        dataInput_.reset(new UdpThread);
        dataInput_->SetLocal("0", kDataInputLocalPort);
        // This socket is only for sending, so whatever arrives on it is dropped.
        dataInput_->SetReceiveHandler([](const unsigned char*, int32_t) {});
        dataInputDestination_ = MakeAddress("127.0.0.1", kDataInputPort);
        bridge_.helicopter().setDataInputSender([this](const uint8_t* data, size_t len) {
            dataInput_->SendTo(dataInputDestination_, data, int(len));
        });
    }

    // A negative interval counts frames, so -1 asks for a call on the next one.
    SdkRegisterFlightLoop(&FlightPlugin::FlightLoopCallback, -1.0f, this);

    screenWidth_ = findRef(refs::kScreenWidth);
    screenHeight_ = findRef(refs::kScreenHeight);
    // Used if neither the SDK nor the data references report a size.
    int width = 1024, height = 768;
    ScreenSize(&width, &height);
    // At 1024 by 768 the window spans 252 to 772 across and 718 to 748 up; y grows upwards.
    window_ = SdkCreateWindow(width / 2 - 260, height - 20, width / 2 + 260, height - 50, 1,
                              &FlightPlugin::DrawCallback, &FlightPlugin::KeyCallback,
                              &FlightPlugin::MouseCallback, this);

    // An unsupported simulator ends the whole host process, before any receive thread has started.
    if (!VersionCheck::accepted(simVersion, hostId)) {
        std::printf("VK_Flight: simulator version %d (host %d) is not supported\n", simVersion, hostId);
        std::fflush(stdout);
        std::exit(VersionCheck::kUnsupportedExitCode);
    }
    if (dataInput_)
        dataInput_->Start();
    control_->Start();
    fcs_->Start();
    return 1;
}

void FlightPlugin::Disable()
{
    // Clears only the override switches; references, keys and sockets stay in place.
    bridge_.releaseOverrides();
}

void FlightPlugin::Stop()
{
    // No further cycle may run while the sockets and models below are taken down.
    SdkUnregisterFlightLoop(&FlightPlugin::FlightLoopCallback, this);
    if (control_)
        control_->Stop();
    if (fcs_)
        fcs_->Stop();
    if (dataInput_)
        dataInput_->Stop();
    // Comes after the threads have stopped, so no datagram is being handled during the release.
    bridge_.releaseModels();
    if (window_)
        SdkDestroyWindow(window_);
    window_ = nullptr;
}

void FlightPlugin::LoadKeys()
{
    LinkKeys keys;
    std::string error, warning;
    const bool loaded = LinkKeyFile::load(LinkKeyFile::kFileName, keys, error, &warning);
    // A warning can accompany a successful load, so it is printed in either case.
    if (!warning.empty()) {
        std::printf("VK_Flight: %s\n", warning.c_str());
        std::fflush(stdout);
    }
    // Kept for Draw, which shows it in place of the normal status.
    keyError_ = loaded ? std::string() : error;
    if (loaded) {
        bridge_.setKeys(keys);
    } else {
        std::printf("VK_Flight: %s; no command is applied and no sensor frame is sent\n", error.c_str());
        std::fflush(stdout);
    }
    // The bridge has built its ciphers by now, so the raw key bytes are no longer needed here.
    keys.wipe();
}

void FlightPlugin::LearnModelType()
{
    char file[kSdkFileNameSize] = "", path[kSdkPathSize] = "";
    SdkGetAircraftModel(0, file, path);
    // Without a path the type learned earlier stays in force.
    if (!path[0])
        return;
    bridge_.setLoadedModelType(ModelTypeMarker::read(ModelTypeMarker::folderOf(path)));
}

void FlightPlugin::ScreenSize(int* width, int* height)
{
    int w = 0, h = 0;
    SdkGetScreenSize(&w, &h);
    if (w > 0 && h > 0) {
        *width = w;
        *height = h;
    }
    // A positive data-reference value takes precedence over the SDK's size, which in turn replaces
    // the caller's default. Width and height are judged separately.
    if (screenWidth_ && SdkGetInt(screenWidth_) > 0)
        *width = SdkGetInt(screenWidth_);
    if (screenHeight_ && SdkGetInt(screenHeight_) > 0)
        *height = SdkGetInt(screenHeight_);
}

float FlightPlugin::Cycle()
{
    const int64_t now = tickMs();
    if (firstCycle_) {
        // Without this the first interval would be measured from a time that was never a send.
        lastSendMs_ = now;
        firstCycle_ = false;
    }
    if (--framesToRecheck_ <= 0) {
        // The loaded aircraft can change while the simulator runs.
        LearnModelType();
        framesToRecheck_ = kModelTypeRecheckFrames;
    }
    bridge_.runCycle(SdkElapsedTime());
    int64_t tick = tickMs();
    // Busy-waits inside the simulator's callback until kSendIntervalMs has passed since the last
    // send, so it also limits the frame rate. If the frame took longer than that, it does not wait
    // at all.
    while (tick - lastSendMs_ < kSendIntervalMs)
        tick = tickMs();
    // Taken after the wait, so a late frame shifts the schedule and is not followed by a burst.
    lastSendMs_ = tick;
    uint8_t frame[wire::kSensorFrameSize];
    if (bridge_.buildSensorFrame(frame))
        fcs_->SendTo(destination_, frame, int(sizeof frame));
    // Returning -1 keeps the loop running every frame; 0 would stop the calls.
    return -1.0f;
}

void FlightPlugin::Draw(XPLMWindowID window)
{
    const float now = SdkElapsedTime();
    const float dt = now - lastDrawTime_;
    // Two draws at the same time stamp give 0 and avoid dividing by zero; 0.02 s gives 50.
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    lastDrawTime_ = now;
    int width = 1024, height = 768;
    ScreenSize(&width, &height);
    // Recomputed on each draw, so the box stays centred at the top when the screen size changes.
    const int left = width / 2 - 280, top = height - 20, right = width / 2 + 280, bottom = height - 50;
    SdkSetWindowGeometry(window, left, top, right, bottom);
    SdkDrawTranslucentBox(left, top, right, bottom);
    char text[256];
    size_t len = StatusDisplay::text(bridge_.commandType(), bridge_.modelType(), fps, text, sizeof text);
    // Called even if an error text replaces its result below, so the display keeps seeing every
    // count.
    StatusDisplay::Colour c = status_.update(bridge_.commandCount(), bridge_.designMode());
    // Without keys, or with a port that could not be bound, the link cannot
    // work: say so instead.
    if (!keyError_.empty()) {
        len = StatusDisplay::keyFailureText(bridge_.modelType(), keyError_.c_str(), text, sizeof text);
        c = StatusDisplay::kFailureColour;
    }
    // Checked after the keys, so a port failure replaces a key failure. The command port comes
    // first, and the loop stops at the first error.
    for (const UdpThread* endpoint : {fcs_.get(), control_.get()})
        if (endpoint && endpoint->BindError() != 0) {
            len = StatusDisplay::failureText(endpoint->LocalPort(),
                                             SocketApi::ErrorText(endpoint->BindError()).c_str(), text,
                                             sizeof text);
            c = StatusDisplay::kFailureColour;
            break;
        }
    const float rgb[3] = {c.r, c.g, c.b};
    // Centres the text by assuming 6 pixels per character: 40 characters take 240, so they begin
    // 120 left of the middle.
    SdkDrawText(rgb, left + (right - left) / 2 - int(len * 6) / 2, height - 40, text, nullptr,
                xplmFont_Basic);
}

float FlightPlugin::FlightLoopCallback(float, float, int, void* ref)
{
    return static_cast<FlightPlugin*>(ref)->Cycle();
}

void FlightPlugin::DrawCallback(XPLMWindowID window, void* ref)
{
    static_cast<FlightPlugin*>(ref)->Draw(window);
}

void FlightPlugin::KeyCallback(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

int FlightPlugin::MouseCallback(XPLMWindowID, int, int, XPLMMouseStatus, void*)
{
    // Returning 1 consumes the click, so it does not pass to what lies beneath the window.
    return 1;
}

void FlightPlugin::OnCommandDatagram(const unsigned char* data, int32_t length)
{
    // Runs on the receive thread. The length is tested while still signed, because a negative
    // value would become a huge size_t.
    if (g_instance && length > 0)
        g_instance->bridge_.onCommandDatagram(data, size_t(length));
}

void FlightPlugin::OnControlDatagram(const unsigned char* data, int32_t length)
{
    if (g_instance && length > 0)
        g_instance->bridge_.onControlDatagram(data, size_t(length));
}

}  // namespace vkflight
