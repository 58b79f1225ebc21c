#pragma once

// Turns a capture's packets into the decoded streams of a flight: the
// sensor frames the flight plug-in sent, the FCS's commands, the gimbal's
// status and commands and the tracker's reports, and the packets per second
// of every interface and direction.

#include "PcapngReader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vkflight {
struct LinkKeys;
}

namespace CaptureDecode {

struct SensorSample
{
    double t = 0;  // seconds since the capture's first packet
    uint64_t offset = 0;
    double altitude = 0, pitch = 0, roll = 0, heading = 0;
    double p = 0, q = 0, r = 0;
    double velNorth = 0, velEast = 0, velDown = 0;
    double latitude = 0, longitude = 0;
    int gpsFix = 0;
};

struct CommandSample
{
    double t = 0;
    uint64_t offset = 0;
    int type = 0;
    double channel[6] = {};  // ratios (channel 5: x 0.02)
    int motor[8] = {};       // pulse widths
};

struct GimbalStatusSample
{
    double t = 0;
    double yaw = 0, pitch = 0;  // degrees
    bool tracking = false;
};

struct GimbalCommandSample
{
    double t = 0;
    int a = 0, b = 0, mode = 0, zoom = 0;
};

struct TrackerSample
{
    double t = 0;
    int state = 0;  // 1 idle, 2 lock
    int x = 0, y = 0;
};

struct Decoded
{
    uint64_t startUs = 0;  // time stamp of the first packet
    double durationS = 0;
    std::vector<SensorSample> sensors;
    std::vector<CommandSample> commands;
    std::vector<GimbalStatusSample> gimbalStatus;
    std::vector<GimbalCommandSample> gimbalCommands;
    std::vector<TrackerSample> tracker;
    // "flight-udp in" and the like -> packets in each whole second.
    std::map<std::string, std::vector<int>> ratesPerSecond;
    std::vector<std::string> warnings;
    bool flightEnciphered = false;  // flight packets were seen but no key was given
};

// Decodes capture; keys may be null (the flight link's items stay unread).
// False, with error naming the offset, when a key does not decipher the
// flight link.
bool decode(const CaptureFile::Capture& capture, const vkflight::LinkKeys* keys, Decoded& out,
            std::string& error);

// Decodes one sensor datagram (a whole sensor frame) with the sensor key;
// false when it is not one or the key does not fit.
bool decodeSensorFrame(const uint8_t* frame, size_t length, const vkflight::LinkKeys& keys,
                       SensorSample& out);

// Writes the streams as CSV, one row per decoded message, with the latest
// value of every other stream.
bool writeCsv(const Decoded& decoded, const std::string& path, std::string& error);

}  // namespace CaptureDecode
