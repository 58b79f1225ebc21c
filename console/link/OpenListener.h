#pragma once

class ConnectHelper;

// The owner of a link hears the open results of its two sides here, always on
// the thread the ConnectHelper lives on.
class OpenListener
{
public:
    virtual ~OpenListener() = default;

    virtual void portOpened(ConnectHelper *connector, bool ok) = 0;
    virtual void udpOpened(ConnectHelper *connector, bool ok) = 0;
};
