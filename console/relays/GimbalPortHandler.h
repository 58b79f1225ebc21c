#pragma once

#include "PortHandler.h"

#include <cstdint>

// Serial side of the gimbal link: turns the FCS's gimbal command and mode
// items into 11-byte command records for the gimbal plug-in, and keeps its
// navigation items in the shared run state for the tracker link. Frames
// themselves are never forwarded.
class GimbalPortHandler : public PortHandler
{
    Q_OBJECT

public:
    GimbalPortHandler() = default;
    ~GimbalPortHandler() override { shutDown(); }

    // The zoom level and the remembered values live with the link, so they
    // survive closing and reopening its serial side.
    void useLinkMemory(std::shared_ptr<LinkMemory>& memory) override;

    // Parser delivery, on the handler's thread.
    void onFrame(bool valid, uchar* frame, int frameLen) override;

private:
    void takeNavigation(const uchar* data);
    void takeCommand(const uchar* data);
    void takeMode(const uchar* data, int length);
    void updateZoom(int16_t request);
    void sendRecord(int16_t a, int16_t b, uchar mode);

    struct Memory : LinkMemory
    {
        int16_t lastValue1 = 0;
        int16_t lastValue2 = 0;
        int16_t zoomLevel = 0;
        int16_t zoomStep = 7;
        bool gimbalItemsSeen = false;
    };
    std::shared_ptr<Memory> memory = std::make_shared<Memory>();
};
