// Known answers for the link encoding, enciphered by the openssl command line
// (fixtures/make-link-vectors.py), against the plug-in's codecs and the FCS
// emulator's command and sensor paths.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CommandCodec.h"
#include "CommandReceiver.h"
#include "FcsEmulator.h"
#include "LinkKeyFile.h"
#include "SensorCodec.h"
#include "TempFolder.h"

using namespace vkflight;
using Bytes = std::vector<uint8_t>;

namespace {
// Reads lines of a name, '=' and hex pairs: "a=0a0b" gives the bytes 10 and 11 under "a". Lines
// without '=' and comments are skipped, an odd last character is ignored, and a repeated name
// keeps its last value. A file that cannot be opened gives an empty map, which SetUp then reports.
std::map<std::string, Bytes> loadVectors()
{
    std::map<std::string, Bytes> out;
    std::ifstream in(FLIGHT_FIXTURES "/link-vectors.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        Bytes b;
        for (size_t i = eq + 1; i + 1 < line.size(); i += 2)
            b.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        out[line.substr(0, eq)] = b;
    }
    return out;
}

class LinkVectors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        v = loadVectors();
        // The tests use operator[], which would quietly add an empty vector for a missing name, so
        // the names are checked first.
        for (const char* name :
             {"command_key", "sensor_key", "command_plain", "command_item", "emulator_command_plain",
              "emulator_command_item", "sensor_plain", "sensor_item"})
            ASSERT_EQ(v.count(name), 1u) << name;
        // The items are passed on as bare pointers without a length, so a short one would be read
        // past its end.
        ASSERT_EQ(v["command_item"].size(), wire::kCommandBlockSize);
        ASSERT_EQ(v["sensor_item"].size(), wire::kSensorBlockSize);
    }
    std::map<std::string, Bytes> v;
};
}  // namespace

// Compares against bytes from another AES implementation, which finds errors that a round trip
// through the same code would hide. Encoding and decoding are checked separately, each starting
// from the fixture.
TEST_F(LinkVectors, PluginCodecsMatchTheOutsideCipher)
{
    Aes128 commandKey(v["command_key"].data());
    Aes128 sensorKey(v["sensor_key"].data());
    for (const char* name : {"command", "emulator_command"}) {
        const Bytes& plain = v[std::string(name) + "_plain"];
        const Bytes& item = v[std::string(name) + "_item"];
        uint8_t out[wire::kCommandBlockSize];
        ASSERT_TRUE(CommandCodec::encode(commandKey, plain.data(), out));
        EXPECT_EQ(Bytes(out, out + sizeof out), item) << name;

        // The receive path: the outside item in a frame decodes to the plain block.
        CommandReceiver receiver;
        receiver.setKey(v["command_key"].data());
        uint8_t frame[wire::kCommandFrameSize];
        // The frame is built around the fixture's item and not around out, so the receive path
        // does not depend on the encoder above.
        CommandCodec::buildFrame(item.data(), frame);
        receiver.onDatagram(frame, sizeof frame);
        const CommandReceiver::Snapshot s = receiver.snapshot();
        EXPECT_EQ(s.count, 1u) << name;
        EXPECT_EQ(Bytes(s.block, s.block + wire::kCommandBlockSize), plain) << name;
    }
    uint8_t enc[wire::kSensorBlockSize], back[wire::kSensorBlockSize];
    ASSERT_TRUE(SensorCodec::encodeBlock(sensorKey, v["sensor_plain"].data(), enc));
    EXPECT_EQ(Bytes(enc, enc + sizeof enc), v["sensor_item"]);
    ASSERT_TRUE(SensorCodec::decodeBlock(sensorKey, v["sensor_item"].data(), back));
    EXPECT_EQ(Bytes(back, back + sizeof back), v["sensor_plain"]);
}

TEST_F(LinkVectors, EmulatorSpeaksTheOutsideCipherOnItsLine)
{
    TempFolder temp("vkflight-vectors");
    ASSERT_TRUE(temp.created());
    LinkKeys keys;
    // The emulator takes its keys from a file, so the fixture's keys are written to one first.
    memcpy(keys.command, v["command_key"].data(), 16);
    memcpy(keys.sensor, v["sensor_key"].data(), 16);
    const std::string keyFile = temp.path() + "/keys";
    std::string error;
    ASSERT_TRUE(LinkKeyFile::write(keyFile, keys, error)) << error;
    SerialLine line;
    ASSERT_TRUE(line.openPty("", error)) << error;
    const int far = ::open(line.slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(far, 0);

    FcsEmulator emulator;
    // The type, mode and pulse must describe the same block as emulator_command_plain; changing
    // one of them here needs new vectors.
    FcsEmulator::Options o;
    o.keyFile = keyFile;
    o.aircraftType = 2;
    o.mode = FcsEmulator::Mode::FixedPulse;
    o.pulse = 1234;
    o.rateHz = 50;
    ASSERT_TRUE(emulator.start(line, o, error)) << error;

    // Its first command frame carries the outside item.
    Bytes got;
    // One deadline of five seconds covers both waits, this one and the one for the sensor frame.
    // Both end early once their data is there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < wire::kCommandFrameSize && std::chrono::steady_clock::now() < until) {
        pollfd p{far, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0)
            continue;
        uint8_t buf[256];
        const ssize_t n = ::read(far, buf, sizeof buf);
        if (n > 0)
            got.insert(got.end(), buf, buf + n);
    }
    ASSERT_GE(got.size(), wire::kCommandFrameSize);
    // The block starts after the five bytes that open the frame.
    EXPECT_EQ(Bytes(got.begin() + 5, got.begin() + 5 + long(wire::kCommandBlockSize)),
              v["emulator_command_item"]);

    // A sensor frame around the outside item decodes to the state it was made from.
    uint8_t rotor[wire::kRotorBlockSize] = {}, constant[wire::kConstantBlockSize];
    SensorCodec::fillConstantBlock(constant);
    uint8_t frame[wire::kSensorFrameSize];
    SensorCodec::buildFrame(v["sensor_item"].data(), rotor, constant, frame);
    ASSERT_EQ(::write(far, frame, sizeof frame), ssize_t(sizeof frame));
    SensorReadout s;
    // latest returns false until a sensor frame has been decoded. The loop may also end at the
    // deadline, so the result is asserted again after the stop.
    while (!emulator.latest(s) && std::chrono::steady_clock::now() < until)
        usleep(1000);
    emulator.stop();
    ::close(far);
    ASSERT_TRUE(emulator.latest(s));
    EXPECT_EQ(s.gpsFix, 5);
    EXPECT_EQ(s.gpsValid, 1);
    EXPECT_EQ(s.satellites, 18);
    EXPECT_DOUBLE_EQ(s.pitch, 30.0);
    EXPECT_DOUBLE_EQ(s.roll, -45.0);
    EXPECT_DOUBLE_EQ(s.heading, 271.5);
    EXPECT_DOUBLE_EQ(s.latitude, 31.25);
    EXPECT_DOUBLE_EQ(s.longitude, 121.5);
    EXPECT_DOUBLE_EQ(s.elevation, 152.25);
    EXPECT_DOUBLE_EQ(s.velNorth, 12.75);
    EXPECT_DOUBLE_EQ(s.velEast, 3.25);
    EXPECT_DOUBLE_EQ(s.velDown, 1.5);
    EXPECT_DOUBLE_EQ(s.airspeedA, 25.5);
    // 20.57 has no exact binary form; EXPECT_DOUBLE_EQ allows a difference of four units in the
    // last place.
    EXPECT_DOUBLE_EQ(s.airspeedB, 20.57);
    EXPECT_FLOAT_EQ(s.quat[1], -0.5f);
    // Confirms that the readout came from a frame accepted at the first try, with no refused one
    // before it.
    EXPECT_EQ(emulator.stats().framesBad, 0u);
}
