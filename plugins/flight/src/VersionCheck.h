#pragma once

namespace vkflight {

// The simulator versions and host the plug-in runs in.
struct VersionCheck
{
    static constexpr int kUnsupportedExitCode = -10003;
    static constexpr int kSimulatorHostId = 1;
    // The one older version taken, and the bound the newer ones lie above.
    static constexpr int kOlderVersion = 860;
    static constexpr int kNewerVersionsAbove = 10020;
    static bool accepted(int simulatorVersion, int hostId)
    {
        return hostId == kSimulatorHostId &&
               (simulatorVersion == kOlderVersion || simulatorVersion > kNewerVersionsAbove);
    }
};

}  // namespace vkflight
