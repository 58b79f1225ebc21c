/*
 * Resets the settings to defaults, then reads them key by key from a text file, so a failed open
 * leaves no values from an earlier read.
 */
#include "TargetConfig.h"

#include "ConfigReader.h"

int TargetConfig::Read(const char* fileName)
{
    *this = TargetConfig();
    ConfigReader reader(fileName);
    if (!reader.IsOpen())
        return -1;
    reader.ReadText("GcsIP", gcsIp);
    gcsPort = uint16_t(reader.ReadInt("GcsPort"));
    thisPort = uint16_t(reader.ReadInt("ThisPort"));
    reader.ReadText("OtherIP", otherIp);
    otherPort = uint16_t(reader.ReadInt("OtherPort"));
    dispMode = uint16_t(reader.ReadInt("DispMode"));
    dispSize = uint16_t(reader.ReadInt("DispSize"));
    return 0;
}
