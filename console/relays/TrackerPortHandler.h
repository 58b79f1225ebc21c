#pragma once

#include "PortHandler.h"

// Serial side of the tracker link: cuts the board's 8-byte status frames out
// of the byte stream and sends each one whose checksum holds to the gimbal
// plug-in as a 9-byte tracker report. The board does not speak link frames,
// so the plain frame parser is never fed.
class TrackerPortHandler : public PortHandler
{
    Q_OBJECT

public:
    TrackerPortHandler() = default;
    ~TrackerPortHandler() override { shutDown(); }

protected:
    void takeBytes(const uchar* data, int length) override;

private:
    void takeBoardFrame(const uchar* frame, bool checksumValid);
};
