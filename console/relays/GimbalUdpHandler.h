#pragma once

#include "udphandler.h"

// UDP side of the gimbal link: turns each 19-byte status datagram of the
// gimbal plug-in into one feedback frame (items 0x20 and 0x90) for the FCS
// and keeps the two gimbal angles in the shared run state. Every datagram is
// handled; no 10 ms spacing applies on this link.
class GimbalUdpHandler : public UdpHandler
{
    Q_OBJECT

public:
    GimbalUdpHandler() = default;
    ~GimbalUdpHandler() override { shutDown(); }

    // Each received datagram, on the handler's thread.
    void onFrame(bool valid, uchar* data, int length) override;
};
