#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "AircraftModel.h"
#include "VersionCheck.h"

namespace vkflight {

// Type 4 ("HC"): cyclic and blade pitch. On simulator version 860 the blade
// pitch goes out as the simulator's own data-input datagram.
class HelicopterModel : public AircraftModel
{
public:
    static constexpr int kDataInputVersion = VersionCheck::kOlderVersion;
    static constexpr int kDataRefVersionAbove = VersionCheck::kNewerVersionsAbove;
    static constexpr size_t kDataInputSize = 41;
    static constexpr uint8_t kDataInputIndex = 0x26;
    static constexpr int32_t kDataInputGroup = 36;

    using Sender = std::function<void(const uint8_t* data, size_t len)>;

    HelicopterModel()
        : AircraftModel(4)
    {
    }
    void bind(SimAccess& sim) override;
    void applyCommands(const uint8_t* block) override;
    void applyCommand04(const uint8_t* bytes) override;

    void setSimulatorVersion(int version) { version_ = version; }
    // Where the data-input datagram goes (the plug-in's extra endpoint).
    void setDataInputSender(Sender sender) { sender_ = std::move(sender); }
    static void buildDataInput(float pitch1, float pitch2, uint8_t out[kDataInputSize]);
    const uint8_t* command04() const { return command04_; }

private:
    SimAccess::Ref artStab_ = nullptr, yawDamper_ = nullptr, cyclic1_ = nullptr, cyclic2_ = nullptr,
                   blade_ = nullptr;
    int version_ = 0;
    Sender sender_;
    uint8_t command04_[wire::ctl::kCommand04Size] = {};
};

}  // namespace vkflight
