#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Aes128.h"
#include "AircraftModel.h"
#include "CommandReceiver.h"
#include "ControlState.h"
#include "wire/FlightItems.h"
#include "HelicopterModel.h"
#include "LinkKeyFile.h"
#include "OverrideSwitches.h"

namespace vkflight {

// The flight logic of one plug-in instance: the stored command block and
// switches, the six aircraft handlers, and the per-frame cycle that applies
// them and builds the sensor frame. No SDK or socket calls of its own.
class FlightBridge
{
public:
    static constexpr int kTypeCount = 6;
    // IsDesignMode must hold this code to turn design mode on.
    static constexpr int kDesignModeCode = 73;

    explicit FlightBridge(SimAccess& sim);
    ~FlightBridge();

    // Creates nothing new; binds every handler's data references and the override switches.
    void bindModels();
    // Clears the override switches and undoes what the handlers' bind created.
    void releaseModels();
    // Gives the aircraft back to the user: clears every override switch this plug-in set.
    void releaseOverrides() { overrides_.releaseAll(); }
    const OverrideSwitches& overrides() const { return overrides_; }

    // Keys for both links; without them no command is applied and no sensor frame built.
    void setKeys(const LinkKeys& keys);
    bool hasKeys() const { return sensorAes_ != nullptr; }

    // IsDesignMode value and Type as read from the configuration.
    void configureDesignMode(int isDesignMode, int type);
    bool designMode() const { return designMode_; }
    int configuredType() const { return configuredType_; }
    // The loaded aircraft's type (0 = not known). Design mode overrides it.
    void setLoadedModelType(int type) { loadedType_ = type; }
    int modelType() const { return designMode_ ? configuredType_ : loadedType_; }
    int commandType() const { return commandType_; }
    uint64_t commandCount() const { return lastCount_; }

    // Receive-thread entry points.
    void onCommandDatagram(const uint8_t* data, size_t len) { commands_.onDatagram(data, len); }
    void onControlDatagram(const uint8_t* data, size_t len) { control_.onDatagram(data, len); }

    // Steps of the per-frame cycle up to the applying of a new command block.
    void runCycle(float simTime);
    // Encodes the sensor block and frames it with the rotor and constant blocks.
    // Returns false (nothing to send) without a sensor key.
    bool buildSensorFrame(uint8_t out[wire::kSensorFrameSize]);

    AircraftModel* model(int type)
    {
        return type >= 1 && type <= kTypeCount ? models_[type - 1].get() : nullptr;
    }
    HelicopterModel& helicopter() { return *static_cast<HelicopterModel*>(models_[3].get()); }
    const uint8_t* sensorBlock() const { return sensorBlock_; }
    const uint16_t* rotorBlock() const { return rotorBlock_; }

private:
    SimAccess& sim_;
    std::unique_ptr<AircraftModel> models_[kTypeCount];
    OverrideSwitches overrides_;
    const AircraftModel* driver_ = nullptr;  // the handler that last applied commands
    CommandReceiver commands_;
    ControlState control_;
    std::unique_ptr<Aes128> sensorAes_;
    bool designMode_ = false;
    int configuredType_ = 0;
    int loadedType_ = 0;
    int commandType_ = 0;
    uint64_t lastCount_ = 0;
    uint8_t sensorBlock_[wire::kSensorBlockSize] = {};
    uint16_t rotorBlock_[wire::kRotorWords] = {};
    uint8_t constantBlock_[wire::kConstantBlockSize] = {};
};

}  // namespace vkflight
