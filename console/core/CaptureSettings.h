#pragma once

#include "Capture.h"

#include <QStringList>

// Where the console's recording setting comes from: the command line
// ("--record DIR" or "--record=DIR") wins over the settings entries
// capture/record (default off), capture/directory and capture/maxFileMegabytes.
namespace CaptureSettings {

// The options to record with; false when recording is off.
bool fromArguments(const QStringList& arguments, Capture::Options* options);
bool fromSettings(Capture::Options* options);

// At start-up: starts the recording the setting asks for.
void startIfAsked(const QStringList& arguments);

}  // namespace CaptureSettings
