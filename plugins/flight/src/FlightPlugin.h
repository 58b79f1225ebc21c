#pragma once
// VK_Flight's modules wired together: configuration and keys, the two
// endpoints, the flight logic, the per-frame cycle and the status window.
#include "SocketApi.h"

#include <cstdint>
#include <memory>
#include <string>

#include "FlightBridge.h"
#include "SdkSimAccess.h"
#include "xplm/Xplm.h"
#include "StatusDisplay.h"

class UdpThread;

namespace vkflight {

class FlightPlugin
{
public:
    static constexpr const char* kName = "Vaskel SimuShell";
    static constexpr const char* kSignature = "Vaskel.XPlaneSimu.Flight";
    static constexpr const char* kDescription =
        "Bridges the flight-control computer's commands and the simulated sensors.";
    static constexpr uint16_t kControlPort = 65200;
    static constexpr uint16_t kFcsPort = 56000;
    static constexpr uint16_t kDataInputLocalPort = 49123;
    static constexpr uint16_t kDataInputPort = 49000;
    static constexpr int64_t kSendIntervalMs = 10;
    static constexpr int kModelTypeRecheckFrames = 100;

    FlightPlugin();
    ~FlightPlugin();

    // 0 (and one line on standard output) when the simulator's SDK is not there.
    int Start(char* name, char* signature, char* description);
    void Stop();
    // Gives the aircraft back to the user (clears the override switches).
    void Disable();
    float Cycle();
    void Draw(XPLMWindowID window);

    static float FlightLoopCallback(float sinceLastCall, float sinceLastFlightLoop, int counter, void* ref);
    static void DrawCallback(XPLMWindowID window, void* ref);
    static void KeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey, void* ref,
                            int losingFocus);
    static int MouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* ref);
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
    XPLMWindowID window_ = nullptr;
    XPLMDataRef screenWidth_ = nullptr, screenHeight_ = nullptr;
    bool firstCycle_ = true;
    int64_t lastSendMs_ = 0;
    int framesToRecheck_ = 0;
    float lastDrawTime_ = 0;
    // Why the link keys were not loaded (no key material), empty once they were.
    std::string keyError_;
};

}  // namespace vkflight
