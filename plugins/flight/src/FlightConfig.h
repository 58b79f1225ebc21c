#pragma once
#include "SocketApi.h"

namespace vkflight {

// "VaskelSimu.cfg": FcsIP, FcsPort, IsDesignMode, Type, in that order.
struct FlightConfig
{
    static constexpr const char* kFileName = "VaskelSimu.cfg";
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr unsigned short kDefaultPort = 10000;

    sockaddr_in destination{};
    int isDesignMode = 0;
    int type = 0;  // read only when isDesignMode holds the design-mode code
    bool fileRead = false;

    static FlightConfig read(const char* path, int designModeCode);
};

}  // namespace vkflight
