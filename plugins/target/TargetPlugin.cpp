/*
 * Connects the simulator's callbacks, the network endpoint and the target's modules between Start
 * and Stop. The endpoint's handler only writes to the inbox, while each Frame takes a snapshot,
 * steps the motion, updates the instance and every tenth time sends a report. Draw, used when
 * instancing is off, reads the pose and snapshot that Frame left behind. The inbox's lock is what
 * separates the receive thread from the frame's data.
 */
#include "TargetPlugin.h"

#include <atomic>
#include <cstring>

#include "Sdk.h"
#include "SdkNames.h"
#include "Trace.h"
#include "SocketApi.h"
#include "UdpThread.h"
#include "xplm/DataRefs.h"

namespace {

// The endpoint's handler has no context argument; it reaches the running plug-in here.
std::atomic<TargetPlugin*> g_running{nullptr};

// Stem of the aircraft's local position references, scrambled like the SDK
// name table; the plain endings "_x", "_y", "_z" complete it.
constexpr ScrambledText kAircraftLocal("sim/flightmodel/position/local");
constexpr ScrambledText<Scramble::Length(xplm::dataref::kModernDriver) + 1>
    kModernDriver(Scramble::FromText, xplm::dataref::kModernDriver);

// The port is swapped to network byte order; the address has to be dotted numbers, as inet_addr
// looks up no names.
sockaddr_in Destination(const char* dotted, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(dotted);
    return a;
}

void CopyText(char* out, const char* text)
{
    if (out)
        std::strcpy(out, text);
}

}  // namespace

// geo_ is declared before motion_, so it exists when its reference is passed and outlives motion_.
TargetPlugin::TargetPlugin()
    : motion_(geo_)
{
}

TargetPlugin::~TargetPlugin()
{
    if (endpoint_)
        Stop();
}

int TargetPlugin::Start(char* name, char* signature, char* description)
{
    CopyText(name, kName);
    CopyText(signature, kSignature);
    CopyText(description, kDescription);

    if (BindSdk() == 0) {
        ReportNoSdk("VK_Target");
        return 0;
    }
    int simulatorVersion = 0, sdkVersion = 0;
    XPLMHostApplicationID host = xplm_Host_Unknown;
    SdkGetVersions(&simulatorVersion, &sdkVersion, &host);
    char driverName[SdkNames::kMaxName];
    const int modernDriver = SdkGetInt(SdkFindDataRef(kModernDriver.Reveal(driverName)));
    instancing_ = UsesInstancing(simulatorVersion, modernDriver);
    // Exactly one way of drawing is in force afterwards: version 11500 with driver 0 tries the
    // callback, and 12000 or a non-zero driver goes to instancing.
    registered_ = !instancing_ &&
                  SdkRegisterDrawCallback(&TargetPlugin::DrawCallback, kDrawPhase, kDrawAfter, this) != 0;
    // A simulator without the objects phase still draws instances.
    if (!registered_)
        instancing_ = true;

    static const char* const kAxes[3] = {"_x", "_y", "_z"};
    for (int i = 0; i < 3; ++i) {
        char name[SdkNames::kMaxName];
        // Reveal writes the stem afresh on each pass, so the endings do not pile up.
        kAircraftLocal.Reveal(name);
        std::strcat(name, kAxes[i]);
        aircraft_[i] = SdkFindDataRef(name);
    }

    SocketApi::StartUp();  // Winsock 2.2 on Windows, before any address or socket; never cleaned up
    // An unreadable file leaves DispMode 0, for which neither way of drawing shows anything; the
    // frames still run.
    config_.Read();
    drawer_.reset(new TargetDrawer(geo_, config_.dispMode, config_.dispSize));
    objects_.reset(new TargetObjects(geo_, config_.dispMode, config_.dispSize));
    inbox_.Reset();
    first_ = true;
    drawerLoaded_ = false;
    drawCount_ = 0;

    gcs_ = Destination(config_.gcsIp, config_.gcsPort);
    other_ = Destination(config_.otherIp, config_.otherPort);
    // Set before the endpoint starts, so the first datagram already finds the plug-in.
    g_running.store(this);
    endpoint_.reset(new UdpThread);
    endpoint_->SetLocal("0", config_.thisPort);
    // Room for the longest path list the inbox accepts.
    endpoint_->ResizeReceiveBuffer(int(TargetWire::kMaxPathListSize));
    endpoint_->SetReceiveHandler(&TargetPlugin::OnDatagram);
    endpoint_->SetVerbose(true);
    endpoint_->SetRemote(gcs_);
    endpoint_->Start();
    SdkRegisterFlightLoop(&TargetPlugin::FlightLoop, kEveryFrame, this);
    looping_ = true;
    return 1;
}

void TargetPlugin::Stop()
{
    // Callbacks go first, so no frame can reach the objects or the endpoint once they are
    // released. The flags let Stop skip whatever was not registered.
    if (looping_)
        SdkUnregisterFlightLoop(&TargetPlugin::FlightLoop, this);
    looping_ = false;
    if (registered_)
        SdkUnregisterDrawCallback(&TargetPlugin::DrawCallback, kDrawPhase, kDrawAfter, this);
    registered_ = false;
    if (objects_)
        objects_->Release();
    if (endpoint_)
        endpoint_->Stop();
    endpoint_.reset();
    g_running.store(nullptr);
}

float TargetPlugin::FlightLoop(float, float, int, void* ref)
{
    try {
        return static_cast<TargetPlugin*>(ref)->Frame();
    } catch (...) {
        return kEveryFrame;
    }
}

int TargetPlugin::DrawCallback(XPLMDrawingPhase, int, void* ref)
{
    try {
        return static_cast<TargetPlugin*>(ref)->Draw();
    } catch (...) {
        return 1;  // nothing may leave a callback; the next frame tries again
    }
}

void TargetPlugin::OnDatagram(const unsigned char* data, int32_t length)
{
    if (TargetPlugin* self = g_running.load())
        self->inbox_.OnDatagram(data, length);
}

float TargetPlugin::Frame()
{
    if (!aircraft_[0] || !aircraft_[1] || !aircraft_[2])
        return kEveryFrame;
    const double now = SdkElapsedTime();
    // The aircraft's position is read here and not in Start; it serves once, as the target's
    // starting point.
    if (first_) {
        first_ = false;
        motion_.Begin(
            now, Vec3{SdkGetDouble(aircraft_[0]), SdkGetDouble(aircraft_[1]), SdkGetDouble(aircraft_[2])});
        if (instancing_)
            objects_->Load();
    }
    // The order matters: Step uses this snapshot, and Draw later reads the shown flag from it.
    inbox_.Take(input_);
    motion_.Step(now, input_);
    const TargetPose& pose = motion_.Pose();
    if (input_.mode == TargetInbox::kModeDrive)
        VK_TRACE("CurYaw=%.1f \n", pose.heading);
    if (instancing_) {
        if (input_.shown)
            objects_->Show(pose.world, pose.heading);
        else
            objects_->Hide();
    }
    // Counts before testing, so the first report goes out on frame 10, not on frame 1.
    if (++drawCount_ % kReportEvery == 0)
        Report();
    return kEveryFrame;
}

int TargetPlugin::Draw()
{
    // Nothing to draw before the first frame has placed the target.
    if (first_)
        return 1;
    if (!drawerLoaded_) {
        // Set before Load, so a load that throws is not repeated on every frame.
        drawerLoaded_ = true;
        drawer_->Load();  // needs the GL context, so here
    }
    if (input_.shown)
        drawer_->Draw(motion_.Pose().world, motion_.Pose().heading);
    return 1;
}

void TargetPlugin::Report()
{
    // Both receivers get the same scaled values; the second copy is prefixed with a four-byte
    // record type.
    const TargetPose& p = motion_.Pose();
    const TargetWire::PositionMessage m = TargetWire::MakePosition(
        p.world.latitude, p.world.longitude, p.world.elevation, p.velNorth, p.velEast, p.velDown, p.heading);
    uint8_t message[TargetWire::kPositionSize];
    TargetWire::EncodePosition(m, message);
    endpoint_->Send(message, int(sizeof message));
    const std::vector<uint8_t> record = TargetWire::EncodeTargetRecord(m);
    endpoint_->SendTo(other_, record.data(), int(record.size()));
}
