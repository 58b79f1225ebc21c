/*
 * Reads the link destination and the design-mode settings from the configuration file.
 */
#include "FlightConfig.h"

#include "ConfigReader.h"
#include "MakeAddress.h"

namespace vkflight {

FlightConfig FlightConfig::read(const char* path, int designModeCode)
{
    FlightConfig c;
    c.destination = MakeAddress(kDefaultHost, kDefaultPort);
    ConfigReader reader(path);
    // The default destination is used only when the file cannot be opened.
    if (!reader.IsOpen())
        return c;
    c.fileRead = true;
    char host[ConfigReader::kTextCapacity] = "";
    reader.ReadText("FcsIP", host);
    const int port = reader.ReadInt("FcsPort");
    c.isDesignMode = reader.ReadInt("IsDesignMode");
    if (c.isDesignMode == designModeCode)
        c.type = reader.ReadInt("Type");
    // An empty host is passed as null, which leaves that case to MakeAddress.
    c.destination = MakeAddress(host[0] ? host : nullptr, static_cast<unsigned short>(port));
    return c;
}

}  // namespace vkflight
