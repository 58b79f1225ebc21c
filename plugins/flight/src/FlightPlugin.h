#pragma once
// VK_Flight's modules wired together: configuration and keys, the two
// endpoints, the flight logic, the per-frame cycle and the status window.
#include <netinet/in.h>

#include <cstdint>
#include <memory>

#include "FlightBridge.h"
#include "SdkSimAccess.h"
#include "SdkTypes.h"
#include "StatusDisplay.h"

class UdpThread;

namespace vkflight {

class FlightPlugin {
public:
  static constexpr const char* kName = "Vaskel SimuShell";
  static constexpr const char* kSignature = "Vaskel.XPlaneSimu.Flight";
  static constexpr const char* kDescription = "Bridges the flight-control computer's commands and the simulated sensors.";
  static constexpr uint16_t kControlPort = 65200;
  static constexpr uint16_t kFcsPort = 56000;
  static constexpr uint16_t kDataInputLocalPort = 49123;
  static constexpr uint16_t kDataInputPort = 49000;
  static constexpr int64_t kSendIntervalMs = 10;
  static constexpr int kModelTypeRecheckFrames = 100;

  FlightPlugin();
  ~FlightPlugin();

  int Start(char* name, char* signature, char* description);
  void Stop();
  float Cycle();
  void Draw(VkWindowId window);

  static float FlightLoopCallback(float sinceLast, int counter, void* ref);
  static void DrawCallback(VkWindowId window, void* ref);
  static void OnCommandDatagram(const unsigned char* data, int32_t length);
  static void OnControlDatagram(const unsigned char* data, int32_t length);

private:
  void LoadKeys();
  void LearnModelType();
  void ScreenSize(int* width, int* height);

  SdkSimAccess sim_;
  FlightBridge bridge_;
  StatusDisplay status_;
  std::unique_ptr<UdpThread> control_;
  std::unique_ptr<UdpThread> fcs_;
  std::unique_ptr<UdpThread> dataInput_;
  sockaddr_in destination_{};
  sockaddr_in dataInputDestination_{};
  VkWindowId window_ = nullptr;
  VkDataRef screenWidth_ = nullptr, screenHeight_ = nullptr;
  bool firstCycle_ = true;
  int64_t lastSendMs_ = 0;
  int framesToRecheck_ = 0;
  float lastDrawTime_ = 0;
};

}  // namespace vkflight
