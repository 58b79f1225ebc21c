/*
 * Turns one command block into cyclic and blade pitch settings for the simulator. bind() must come
 * first, as it looks up the references applyCommands() writes to. Cyclic goes out on every
 * simulator version, while version_ picks the route for blade pitch.
 */
#include "HelicopterModel.h"

#include <cstring>

#include "FlightDataRefs.h"
#include "wire/ByteOrder.h"

namespace vkflight {

using namespace wire;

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
    // The two floats end at byte 16; bytes 17 to 40 stay zero.
    std::memset(out, 0, kDataInputSize);
    std::memcpy(out, "DATA", 4);
    out[4] = kDataInputIndex;
    be::writeU32(out + 5, uint32_t(kDataInputGroup));
    be::writeF32(out + 9, pitch1);
    be::writeF32(out + 13, pitch2);
}

void HelicopterModel::applyCommands(const uint8_t* block)
{
    sim().setInt(artStab_, 0);
    sim().setInt(yawDamper_, 0);
    engage(OverrideSwitches::Pitch);
    engage(OverrideSwitches::Roll);
    sim().setFloat(cyclic1_, ratio(block, cmd::kChannel1));
    sim().setFloat(cyclic2_, ratio(block, cmd::kChannel2));
    // Channel 4 feeds the first value and channel 3 the second, with opposite sign: ratios of 0.5
    // give 4.5 and -1.
    const float pitch[2] = {ratio(block, cmd::kChannel4) * 13.0f - 2.0f,
                            5.0f - ratio(block, cmd::kChannel3) * 12.0f};
    // A version matching neither branch gets no blade pitch.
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
