/*
 * Loads the gimbal's settings through a ConfigReader, starting from defaults, and turns the two
 * host and port pairs into socket addresses.
 */
#include "GimbalConfig.h"

#include "ConfigReader.h"
#include "MakeAddress.h"

int GimbalConfig::Read(const char* fileName)
{
    *this = GimbalConfig();
    int result = -1;
    {
        ConfigReader reader(fileName);
        if (reader.IsOpen()) {
            thisPort = uint16_t(reader.ReadInt("ThisPort"));
            reader.ReadText("TrackerIP", trackerIp);
            trackerPort = uint16_t(reader.ReadInt("TrackerPort"));
            reader.ReadText("SeekerIP", seekerIp);
            seekerPort = uint16_t(reader.ReadInt("SeekerPort"));
            isTarget = uint8_t(reader.ReadInt("IsTarget"));
            isIntegra = uint8_t(reader.ReadInt("IsIntegra"));
            result = 0;
        }
    }
    // Formed whether or not the file opened, and only after the reads, since both need the host
    // and port values.
    trackerDestination = MakeAddress(trackerIp, trackerPort);
    statusDestination = MakeAddress(seekerIp, seekerPort);
    return result;
}
