#pragma once

// Replays a capture into the plug-ins: simhost runs the plug-ins of a
// simulator folder, and the datagrams the console sent to them (flight,
// gimbal and tracker sides) go out again from the same ports at the recorded
// timing, while the sensor frames the flight plug-in sends back are decoded.

#include "FlightDecoder.h"

#include <string>
#include <vector>

namespace CaptureReplay {

struct Options
{
    std::string folder;                // simulator folder: Resources/plugins, settings, key file
    std::string aircraft;              // default folder/Aircraft/Vaskel
    std::vector<std::string> plugins;  // named plug-ins instead of those in Resources/plugins
    double speed = 1;
    double frameTime = 0.01;
    double f8AfterS = 3;  // the gimbal plug-in takes the camera, as in the demo
};

struct Result
{
    size_t sent = 0;
    size_t sendFailures = 0;
    double wallSeconds = 0;
    size_t sensorDatagrams = 0;
    // Decoded (with the key) on the capture's time axis.
    std::vector<CaptureDecode::SensorSample> sensors;
};

bool replay(const CaptureFile::Capture& capture, const vkflight::LinkKeys* keys, const Options& options,
            Result& result, std::string& error);

struct FieldDifference
{
    std::string name, unit;
    double largest = 0;
    double atS = 0;
};

struct Comparison
{
    size_t samples = 0;
    double fromS = 0, toS = 0;
    std::vector<FieldDifference> fields;
    const FieldDifference* field(const std::string& name) const;
};

// For each replayed sample inside the recorded stream's span, the difference
// to the recorded stream interpolated at the same time; the largest per field.
Comparison compare(const std::vector<CaptureDecode::SensorSample>& recorded,
                   const std::vector<CaptureDecode::SensorSample>& replayed);

}  // namespace CaptureReplay
