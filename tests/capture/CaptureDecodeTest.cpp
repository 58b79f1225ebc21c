// Decoding the flight link from a capture: with the right key the sensor and
// command streams come out in plain units; a wrong key is one message with the
// offset of the first packet it fails on, and neither key is ever in it.
#include "Aes128.h"
#include "CommandCodec.h"
#include "FlightDecoder.h"
#include "wire/FlightItems.h"
#include "LinkKeyFile.h"
#include "PcapngReader.h"
#include "PcapngWire.h"
#include "SensorCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace wire = vkflight::wire;
using Bytes = std::vector<uint8_t>;

// Builds flight-link captures in memory and checks what CaptureDecode makes of them with the right
// keys, wrong keys and none. keysOf derives a key pair from a seed, sensorFrame and commandFrame
// encode one block with it and wrap it in a frame, and CaptureBuilder puts each frame into a UDP
// datagram inside a pcapng packet block. The tests add datagrams in time order, and parse runs the
// real capture reader over the bytes, so decoding works on that reader's output.
vkflight::LinkKeys keysOf(uint8_t seed)
{
    vkflight::LinkKeys k;
    for (int i = 0; i < 16; ++i) {
        k.command[i] = uint8_t(seed + i);
        // The factor 3 makes the two keys differ: seed 7 starts them at 7 and 21, seed 99 at 99
        // and 41, since 297 wraps at 256.
        k.sensor[i] = uint8_t(seed * 3 + i);
    }
    return k;
}

Bytes sensorFrame(const vkflight::LinkKeys& keys, double altitude, double pitch)
{
    uint8_t plain[wire::kSensorBlockSize] = {};
    plain[wire::sen::kGpsFix] = wire::sen::kFixCode;
    // Pitch is stored in tenths and altitude in thousandths: -3.2 becomes -32 and 12.5 becomes
    // 12500. The casts drop any finer part.
    le::writeI16(plain + wire::sen::kPitch, int16_t(pitch * 10));
    le::writeI32(plain + wire::sen::kElevationMm, int32_t(altitude * 1000));
    plain[wire::sen::kFixed116] = wire::sen::kFixed116Value;
    plain[wire::sen::kDay] = 21;
    plain[wire::sen::kMonth] = 12;
    vkflight::Aes128 key(keys.sensor);
    uint8_t encoded[wire::kSensorBlockSize];
    EXPECT_TRUE(vkflight::SensorCodec::encodeBlock(key, plain, encoded));
    // The rotor block goes into the frame as plain zeros; only the sensor block is encoded with
    // the test key.
    uint8_t rotor[wire::kRotorBlockSize] = {};
    uint8_t constant[wire::kConstantBlockSize];
    vkflight::SensorCodec::fillConstantBlock(constant);
    Bytes frame(wire::kSensorFrameSize);
    vkflight::SensorCodec::buildFrame(encoded, rotor, constant, frame.data());
    return frame;
}

Bytes commandFrame(const vkflight::LinkKeys& keys, uint16_t pulse)
{
    uint8_t plain[wire::kCommandBlockSize] = {};
    plain[wire::cmd::kType] = 2;
    for (size_t m = 0; m < 4; ++m)
        le::writeU16(plain + wire::cmd::kMotorPulse + 2 * m, pulse);
    vkflight::Aes128 key(keys.command);
    uint8_t encoded[wire::kCommandBlockSize];
    EXPECT_TRUE(vkflight::CommandCodec::encode(key, plain, encoded));
    Bytes frame(wire::kCommandFrameSize);
    vkflight::CommandCodec::buildFrame(encoded, frame.data());
    return frame;
}

// Grows one pcapng file in bytes. The constructor writes the section header and the interface
// first, because each packet refers to interface 0 and a reader must have met it by then.
class CaptureBuilder
{
public:
    CaptureBuilder()
    {
        Pcapng::BlockBuilder shb(bytes, Pcapng::kSectionHeader);
        shb.u32(Pcapng::kByteOrderMagic);
        shb.u16(1);
        shb.u16(0);
        // All ones is pcapng's mark for a section length that is not given, so the header needs no
        // update as packets are added.
        shb.u64(~0ull);
        shb.endOptions();
        shb.finish();
        Pcapng::BlockBuilder idb(bytes, Pcapng::kInterfaceDescription);
        // With this link type a packet starts at its IP header, which is why datagram writes no
        // Ethernet header.
        idb.u16(Pcapng::kLinkTypeIpv4);
        idb.u16(0);
        idb.u32(65535);
        idb.option(Pcapng::kIfName, std::string("flight-udp"));
        idb.endOptions();
        idb.finish();
    }
    // Appends one packet stamped in microseconds and returns the file offset of its block, which a
    // test can look for in an error message.
    size_t datagram(uint64_t us, bool in, const Bytes& payload)
    {
        Bytes packet(Pcapng::kDatagramHeaders + payload.size());
        std::memcpy(packet.data() + Pcapng::kDatagramHeaders, payload.data(), payload.size());
        // Both ends use the loopback address, so the direction shows in the order of the ports and
        // in the flag option below; the two must agree.
        if (in)
            Pcapng::writeDatagramHeaders(packet.data(), Pcapng::kLoopback, 56000, Pcapng::kLoopback, 10000,
                                         payload.size(), 0);
        else
            Pcapng::writeDatagramHeaders(packet.data(), Pcapng::kLoopback, 10000, Pcapng::kLoopback, 56000,
                                         payload.size(), 0);
        // Has to be taken before the BlockBuilder appends to bytes, or it would no longer be the
        // start of the block.
        const size_t at = bytes.size();
        Pcapng::BlockBuilder epb(bytes, Pcapng::kEnhancedPacket);
        epb.u32(0);
        epb.timestamp(us);
        // Captured length, then original length: equal, as nothing was cut off.
        epb.u32(uint32_t(packet.size()));
        epb.u32(uint32_t(packet.size()));
        epb.bytes(packet.data(), packet.size());
        // Options start on a 4-byte boundary, so the padding comes before them. It is not counted
        // in the lengths above.
        epb.pad();
        epb.optionU32(Pcapng::kEpbFlags, in ? Pcapng::kFlagInbound : Pcapng::kFlagOutbound);
        epb.endOptions();
        epb.finish();
        return at;
    }
    CaptureFile::Capture parse()
    {
        CaptureFile::Capture c;
        std::string error;
        EXPECT_TRUE(CaptureFile::parse(bytes, c, error)) << error;
        return c;
    }
    Bytes bytes;
};

TEST(CaptureDecode, TheRightKeyGivesSensorsAndCommands)
{
    const vkflight::LinkKeys keys = keysOf(7);
    CaptureBuilder b;
    b.datagram(1000000, false, commandFrame(keys, 1500));
    b.datagram(1010000, true, sensorFrame(keys, 12.5, -3.2));
    b.datagram(1020000, true, sensorFrame(keys, 12.75, 1.5));
    CaptureDecode::Decoded d;
    std::string error;
    ASSERT_TRUE(CaptureDecode::decode(b.parse(), &keys, d, error)) << error;
    ASSERT_EQ(d.commands.size(), 1u);
    EXPECT_EQ(d.commands[0].motor[0], 1500);
    EXPECT_EQ(d.commands[0].type, 2);
    ASSERT_EQ(d.sensors.size(), 2u);
    EXPECT_DOUBLE_EQ(d.sensors[0].altitude, 12.5);
    EXPECT_DOUBLE_EQ(d.sensors[0].pitch, -3.2);
    // Times count from the first packet, here the command: 1.02 s - 1.00 s = 0.02 s.
    EXPECT_NEAR(d.sensors[1].t, 0.02, 1e-9);
    // Both sensor frames fall in second 0. The command went out, so it is not in the inbound
    // count.
    EXPECT_EQ(d.ratesPerSecond["flight-udp in"].at(0), 2);
}

TEST(CaptureDecode, AWrongKeyIsOneMessageWithTheOffsetAndNoKey)
{
    const vkflight::LinkKeys keys = keysOf(7);
    const vkflight::LinkKeys wrong = keysOf(99);
    CaptureBuilder b;
    const size_t first = b.datagram(1000000, true, sensorFrame(keys, 10, 0));
    b.datagram(1010000, true, sensorFrame(keys, 10, 0));
    CaptureDecode::Decoded d;
    std::string error;
    EXPECT_FALSE(CaptureDecode::decode(b.parse(), &wrong, d, error));
    EXPECT_NE(error.find("does not decipher the flight link"), std::string::npos) << error;
    // Both frames were made with the other keys, so the message has to name the earlier block.
    EXPECT_NE(error.find("offset " + std::to_string(first)), std::string::npos) << error;
    // Neither key, in any of the spellings a key file or a dump would use.
    for (const vkflight::LinkKeys* k : {&keys, &wrong})
        for (const uint8_t* key : {k->command, k->sensor}) {
            // Room for 32 digits and a terminator. Each snprintf writes two digits and a null that
            // the next one overwrites.
            char hex[33];
            for (int i = 0; i < 16; ++i)
                std::snprintf(hex + 2 * i, 3, "%02x", key[i]);
            EXPECT_EQ(error.find(hex), std::string::npos);
        }
}

TEST(CaptureDecode, WithoutAKeyTheFlightLinkIsLeftEnciphered)
{
    const vkflight::LinkKeys keys = keysOf(7);
    CaptureBuilder b;
    b.datagram(1000000, true, sensorFrame(keys, 10, 0));
    CaptureDecode::Decoded d;
    std::string error;
    // Having no key is not an error, unlike a wrong one: decoding succeeds and a flag reports the
    // enciphered link.
    ASSERT_TRUE(CaptureDecode::decode(b.parse(), nullptr, d, error)) << error;
    EXPECT_TRUE(d.flightEnciphered);
    EXPECT_TRUE(d.sensors.empty());
}

}  // namespace
