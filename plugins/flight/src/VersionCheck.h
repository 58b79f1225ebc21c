#pragma once

namespace vkflight {

// The simulator versions and host the plug-in runs in.
struct VersionCheck {
  static constexpr int kUnsupportedExitCode = -10003;
  static constexpr int kSimulatorHostId = 1;
  static bool accepted(int simulatorVersion, int hostId) {
    return hostId == kSimulatorHostId && (simulatorVersion == 860 || simulatorVersion > 10020);
  }
};

}  // namespace vkflight
