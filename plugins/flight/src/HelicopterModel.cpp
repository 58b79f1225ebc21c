#include "HelicopterModel.h"

#include <cstring>

#include "FlightDataRefs.h"

namespace vkflight {

using namespace wire;

namespace {
void putBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
}  // namespace

void HelicopterModel::bind(SimAccess& s)
{
    AircraftModel::bind(s);
    artStab_ = find(refs::kArtStab);
    yawDamper_ = find(refs::kYawDamper);
    cyclic1_ = find(refs::kHeliPitch);
    cyclic2_ = find(refs::kHeliRoll);
    blade_ = find(refs::kBladePitch);
}

void HelicopterModel::buildDataInput(float pitch1, float pitch2, uint8_t out[kDataInputSize])
{
    std::memset(out, 0, kDataInputSize);
    std::memcpy(out, "DATA", 4);
    out[4] = kDataInputIndex;
    putBigEndian(out + 5, uint32_t(kDataInputGroup));
    putBigEndian(out + 9, floatBits(pitch1));
    putBigEndian(out + 13, floatBits(pitch2));
}

void HelicopterModel::applyCommands(const uint8_t* block)
{
    sim().setInt(artStab_, 0);
    sim().setInt(yawDamper_, 0);
    engage(OverrideSwitches::Pitch);
    engage(OverrideSwitches::Roll);
    sim().setFloat(cyclic1_, ratio(block, cmd::kChannel1));
    sim().setFloat(cyclic2_, ratio(block, cmd::kChannel2));
    const float pitch[2] = {ratio(block, cmd::kChannel4) * 13.0f - 2.0f,
                            5.0f - ratio(block, cmd::kChannel3) * 12.0f};
    if (version_ == kDataInputVersion) {
        uint8_t msg[kDataInputSize];
        buildDataInput(pitch[0], pitch[1], msg);
        if (sender_)
            sender_(msg, sizeof msg);
    } else if (version_ > kDataRefVersionAbove) {
        engage(OverrideSwitches::PropPitch);
        writeFloats(blade_, pitch, 0, 2);
    }
}

void HelicopterModel::applyCommand04(const uint8_t* bytes)
{
    std::memcpy(command04_, bytes, sizeof command04_);
}

}  // namespace vkflight
