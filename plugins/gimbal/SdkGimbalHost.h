#pragma once
// The camera step's simulator and network over the SDK and the plug-in's
// endpoint: the nine aircraft references (and three view references looked
// up but unused), the simulator's field of view, local-to-world conversion,
// the two destinations and the debug output.

#include "SocketApi.h"

#include "GimbalHost.h"
#include "xplm/Xplm.h"

class UdpThread;

class SdkGimbalHost : public GimbalHost
{
public:
    // Looks up the aircraft's position, attitude and rate references and the
    // camera's view position.
    void FindDataRefs();
    void SetEndpoint(UdpThread* endpoint, const sockaddr_in& tracker, const sockaddr_in& status);

    double Now() override;
    AircraftState Aircraft() override;
    void LocalToWorld(double x, double y, double z, double* latitude, double* longitude,
                      double* elevation) override;
    void SendTracker(const uint8_t* data, int length) override;
    void SendStatus(const uint8_t* data, int length) override;
    void Trace(const char* line) override;
    float BaseFieldOfView() override;

private:
    enum Ref { kX, kY, kZ, kTheta, kPhi, kPsi, kP, kQ, kR, kViewX, kViewY, kViewZ, kFieldOfView, kRefCount };
    XPLMDataRef refs_[kRefCount] = {};
    UdpThread* endpoint_ = nullptr;
    sockaddr_in tracker_{};
    sockaddr_in status_{};
};
