/*
 * Serves the camera step by reading simulator references and handing finished packets to the UDP
 * endpoint. FindDataRefs fills the handle table that Aircraft and BaseFieldOfView read, so it has
 * to run before them. SetEndpoint has to run before either send has an effect. The endpoint is
 * held by plain pointer and not deleted here, so its owner must keep it alive while packets can
 * still be sent.
 */
#include "SdkGimbalHost.h"

#include <cstring>

#include "DebugPrint.h"
#include "ScrambledText.h"
#include "Sdk.h"
#include "SdkNames.h"
#include "UdpThread.h"
#include "xplm/DataRefs.h"

namespace {

namespace d = xplm::dataref;

// The reference names are held scrambled, like the SDK name table; the
// position, rate and view names are a scrambled stem and a plain ending.
constexpr ScrambledText kPositionStem("sim/flightmodel/position/");
constexpr ScrambledText kViewStem("sim/graphics/view/view");
constexpr ScrambledText kLocalStem("sim/flightmodel/position/local");
// The array size is computed from the name at compile time, so it follows a change of the name's
// length.
constexpr ScrambledText<Scramble::Length(d::kTheta) + 1> kThetaName(Scramble::FromText, d::kTheta);
constexpr ScrambledText<Scramble::Length(d::kPhi) + 1> kPhiName(Scramble::FromText, d::kPhi);
constexpr ScrambledText<Scramble::Length(d::kPsi) + 1> kPsiName(Scramble::FromText, d::kPsi);
constexpr ScrambledText<Scramble::Length(d::kFieldOfView) + 1> kFieldOfViewName(Scramble::FromText,
                                                                                d::kFieldOfView);

// Reveals the stem into a stack buffer and appends the ending there: kLocalStem with "_x" gives
// sim/flightmodel/position/local_x.
template <size_t N> XPLMDataRef Find(const ScrambledText<N>& stem, const char* ending)
{
    char name[SdkNames::kMaxName];
    // strcat does not check the buffer. The endings passed in this file have at most two
    // characters, and this margin keeps room for them.
    static_assert(N < SdkNames::kMaxName - 2, "reference name too long");
    stem.Reveal(name);
    std::strcat(name, ending);
    return SdkFindDataRef(name);
}

}  // namespace

void SdkGimbalHost::FindDataRefs()
{
    refs_[kX] = Find(kLocalStem, "_x");
    refs_[kY] = Find(kLocalStem, "_y");
    refs_[kZ] = Find(kLocalStem, "_z");
    refs_[kTheta] = Find(kThetaName, "");
    refs_[kPhi] = Find(kPhiName, "");
    refs_[kPsi] = Find(kPsiName, "");
    refs_[kP] = Find(kPositionStem, "P");
    refs_[kQ] = Find(kPositionStem, "Q");
    refs_[kR] = Find(kPositionStem, "R");
    // Looked up like the rest, never read.
    refs_[kViewX] = Find(kViewStem, "_x");
    refs_[kViewY] = Find(kViewStem, "_y");
    refs_[kViewZ] = Find(kViewStem, "_z");
    refs_[kFieldOfView] = Find(kFieldOfViewName, "");
}

void SdkGimbalHost::SetEndpoint(UdpThread* endpoint, const sockaddr_in& tracker, const sockaddr_in& status)
{
    // The two addresses are copied, so the caller's may go out of scope; the endpoint itself is
    // not.
    endpoint_ = endpoint;
    tracker_ = tracker;
    status_ = status;
}

double SdkGimbalHost::Now()
{
    return SdkElapsedTime();
}

AircraftState SdkGimbalHost::Aircraft()
{
    AircraftState a;
    // X-Plane publishes the local position as doubles but attitude and rates as floats, so the
    // getter has to match each reference.
    a.x = SdkGetDouble(refs_[kX]);
    a.y = SdkGetDouble(refs_[kY]);
    a.z = SdkGetDouble(refs_[kZ]);
    a.pitch = SdkGetFloat(refs_[kTheta]);
    a.roll = SdkGetFloat(refs_[kPhi]);
    a.heading = SdkGetFloat(refs_[kPsi]);
    a.p = SdkGetFloat(refs_[kP]);
    a.q = SdkGetFloat(refs_[kQ]);
    a.r = SdkGetFloat(refs_[kR]);
    return a;
}

void SdkGimbalHost::LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                                 double* elevation)
{
    SdkLocalToWorld(x, y, z, latitude, longitude, elevation);
}

void SdkGimbalHost::SendTracker(const uint8_t* data, int length)
{
    // Without an endpoint the packet is dropped silently.
    if (endpoint_)
        endpoint_->SendTo(tracker_, data, length);
}

void SdkGimbalHost::SendStatus(const uint8_t* data, int length)
{
    if (endpoint_)
        endpoint_->SendTo(status_, data, length);
}

float SdkGimbalHost::BaseFieldOfView()
{
    // A null handle means the lookup failed, so the base class's value stands in for the
    // simulator's.
    if (!refs_[kFieldOfView])
        return GimbalHost::BaseFieldOfView();
    return SdkGetFloat(refs_[kFieldOfView]);
}

void SdkGimbalHost::Trace(const char* line)
{
    // Passed as an argument, not as the format, so a percent sign in the line is printed as it is.
    DebugPrint("%s", line);
}
