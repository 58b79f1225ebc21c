/*
 * Turns a plain command block into bytes that the bridge accepts. A CommandBlock is filled through
 * chained setters, then commandFrame() enciphers it and wraps it as a frame. frameOf() puts a
 * correct checksum around raw items, so that a test can send a wrong id or length and nothing else
 * wrong. keyBridge() has to come first, with the command key that the frames are enciphered with.
 */
#pragma once
// Builds enciphered command frames and blocks for the tests, and keys the
// bridge that takes them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Aes128.h"
#include "CommandCodec.h"
#include "wire/Frame.h"
#include "FlightBridge.h"
#include "wire/FlightItems.h"
#include "LinkKeyFile.h"

struct CommandBlock
{
    uint8_t b[vkflight::wire::kCommandBlockSize] = {};
    explicit CommandBlock(uint8_t type) { b[0] = type; }
    CommandBlock& i16(size_t at, int16_t v)
    {
        le::writeI16(b + at, v);
        return *this;
    }
    CommandBlock& motor(int m, uint16_t pulse)
    {
        // Motors count from 1 and take two bytes each; m = 0 would write in front of the motor
        // field.
        le::writeU16(b + vkflight::wire::cmd::kMotorPulse + 2 * size_t(m - 1), pulse);
        return *this;
    }
    CommandBlock& servo(int s, uint16_t pulse)
    {
        le::writeU16(b + vkflight::wire::cmd::kServoPulse + 2 * size_t(s - 1), pulse);
        return *this;
    }
};

inline std::vector<uint8_t> commandFrame(const vkflight::Aes128& key, const CommandBlock& block)
{
    uint8_t item[vkflight::wire::kCommandBlockSize];
    vkflight::CommandCodec::encode(key, block.b, item);
    std::vector<uint8_t> frame(vkflight::wire::kCommandFrameSize);
    vkflight::CommandCodec::buildFrame(item, frame.data());
    return frame;
}

// A frame with arbitrary items around them.
inline std::vector<uint8_t> frameOf(const std::vector<uint8_t>& items)
{
    using namespace vkflight::wire;
    std::vector<uint8_t> f(kFrameHeaderSize + items.size() + kCrcSize);
    f[0] = kSync1;
    f[1] = kSync2;
    // The length byte counts the items and the checksum, not the header.
    f[2] = uint8_t(items.size() + kCrcSize);
    std::copy(items.begin(), items.end(), f.begin() + kFrameHeaderSize);
    // The checksum covers everything before it, and the uchar cast below limits that to 255 bytes.
    const size_t crcAt = f.size() - kCrcSize;
    le::writeU16(f.data() + crcAt, ::crc16(f.data(), uchar(crcAt)));
    return f;
}

// Gives the bridge its two keys and binds its models, as the plug-in's start does.
inline void keyBridge(vkflight::FlightBridge& bridge, const uint8_t (&commandKey)[16],
                      const uint8_t (&sensorKey)[16])
{
    vkflight::LinkKeys keys;
    memcpy(keys.command, commandKey, 16);
    memcpy(keys.sensor, sensorKey, 16);
    bridge.setKeys(keys);
    bridge.bindModels();
}
