#pragma once

class ConnectHelper;

// The owner of a link hears the open results of its two sides here, and the
// loss of an open serial port, always on the thread the ConnectHelper lives on.
class OpenListener
{
public:
    virtual ~OpenListener() = default;

    virtual void portOpened(ConnectHelper* connector, bool ok) = 0;
    virtual void udpOpened(ConnectHelper* connector, bool ok) = 0;

    // The serial side's device went away while open (unplugged adapter,
    // closed pty): that side is closed and forgotten as disconnectSerial
    // does, so views show it closed; openSerial opens it again once the
    // device is back. The UDP side stays as it was.
    virtual void serialLost(ConnectHelper* connector) { (void)connector; }
};
