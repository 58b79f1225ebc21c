/*
 * Drives the bridge through its command and control datagrams and reads back what the handlers
 * leave in a fake simulator. send() and control() only hand bytes over; effects are checked after
 * cycle() has run a frame, and command() does both for one block. Filters, faults and override
 * switches carry over from one command to the next, so the order of calls within a test matters.
 * The pulse conversion is also checked directly, without a bridge.
 */
#include <gtest/gtest.h>

#include <simhost/DataRefNames.h>

#include "CommandFrames.h"
#include "FakeSim.h"
#include "FlightBridge.h"
#include "HelicopterModel.h"
#include "RotorFilters.h"
#include "VtolModel.h"

using namespace vkflight;
namespace names = simhost::DataRefNames;

namespace {
const uint8_t kCommandKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Differs from the command key, so a bridge that mixed up the two could not decipher the blocks.
const uint8_t kSensorKey[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

class CommandPath : public ::testing::Test
{
protected:
    CommandPath()
        : bridge(sim)
        , aes(kCommandKey)
    {
        keyBridge(bridge, kCommandKey, kSensorKey);
        // Type 2 is the starting model, so rotor speeds go through the lag filter unless a test
        // loads another type.
        bridge.setLoadedModelType(2);
    }
    void send(const std::vector<uint8_t>& bytes) { bridge.onCommandDatagram(bytes.data(), bytes.size()); }
    void control(std::vector<uint8_t> bytes) { bridge.onControlDatagram(bytes.data(), bytes.size()); }
    void cycle() { bridge.runCycle(1.0f); }
    // Enciphers the block, sends it as one complete frame and runs the cycle that applies it.
    void command(const CommandBlock& b)
    {
        send(commandFrame(aes, b));
        cycle();
    }
    // Takes the array entry, not the motor id: motor 3 is rotor(2).
    float rotor(int i) { return float(sim.get(names::kRotorSpeed, i)); }

    FakeSim sim;
    FlightBridge bridge;
    Aes128 aes;
};
}  // namespace

TEST_F(CommandPath, OneFramePerDatagramAndSplitFramesAssemble)
{
    auto first = commandFrame(aes, CommandBlock(2).motor(1, 1500));
    auto second = commandFrame(aes, CommandBlock(2).motor(1, 2000));
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Only the first frame of a datagram counts and the rest is dropped. Had the second one been
    // applied, the target would have been 6000 RPM and not 4000.
    send(both);
    cycle();
    EXPECT_EQ(bridge.commandCount(), 1u);
    // Pulse 1500 asks for 500 * 4 + 2000 = 4000 RPM, and the lag filter passes 0.4 of that, 1600
    // RPM, on the first block.
    EXPECT_NEAR(rotor(0), 0.4f * 4000 * kRpmToRadPerSec, 1e-3);

    // Split over two datagrams: applied once, after the second part.
    auto split = commandFrame(aes, CommandBlock(2).motor(1, 1000));
    // The cut at 30 bytes falls inside the enciphered item, so the header alone has arrived and
    // the frame must wait for its remaining bytes.
    send(std::vector<uint8_t>(split.begin(), split.begin() + 30));
    cycle();
    EXPECT_EQ(bridge.commandCount(), 1u);
    send(std::vector<uint8_t>(split.begin() + 30, split.end()));
    cycle();
    EXPECT_EQ(bridge.commandCount(), 2u);
}

TEST_F(CommandPath, MalformedFramesAndItemsAreIgnored)
{
    CommandBlock b(2);
    b.motor(1, 1500);
    uint8_t item[71];
    CommandCodec::encode(aes, b.b, item);
    // The item states 70 bytes and carries 70, and frameOf() adds a correct checksum, so the
    // item's length is the only reason left to refuse it.
    std::vector<uint8_t> seventy = {0xC0, 70};
    seventy.insert(seventy.end(), item, item + 70);
    send(frameOf(seventy));
    auto badCrc = commandFrame(aes, b);
    // Flips the last checksum byte and leaves the enciphered block intact.
    badCrc.back() ^= 0xFF;
    send(badCrc);
    // Right length, right checksum, wrong item id.
    std::vector<uint8_t> otherId = {0xC1, 71};
    otherId.insert(otherId.end(), item, item + 71);
    send(frameOf(otherId));
    send({0xAB, 0x0E, 0x00, 0xAB});  // L = 0
    // Length 2 covers just the checksum, which leaves no item to read.
    send({0xAB, 0x0E, 0x02, 0x85, 0x81});
    // One cycle after all five datagrams: none may count as a command, and none may leave bytes
    // behind that spoil the good frame sent next.
    cycle();
    EXPECT_EQ(bridge.commandCount(), 0u);
    EXPECT_EQ(rotor(0), 0.0f);

    // A second item after another one in the same frame is still found.
    std::vector<uint8_t> items = {0x10, 1, 0x55, 0xC0, 71};
    items.insert(items.end(), item, item + 71);
    send(frameOf(items));
    cycle();
    EXPECT_EQ(bridge.commandCount(), 1u);
}

TEST_F(CommandPath, ControlDatagramsFollowTheLengthRule)
{
    command(CommandBlock(2));  // switches reach the handler of the command type
    control({0x11, 0x01, 0x01});
    // States one byte but carries two, so it is ignored as a whole although its first value would
    // raise the fault. The lone id after it has no length at all.
    control({0x12, 0x01, 0x01, 0x00});
    control({0x12});
    cycle();
    AircraftModel* mr = bridge.model(2);
    EXPECT_TRUE(mr->engineFault());
    EXPECT_FALSE(mr->gpsFault());
    control({0x11, 0x01, 0x00});
    control({0x14, 0x02, 0x09, 0x01});  // motor id above 8: only the last id changes
    cycle();
    EXPECT_FALSE(mr->engineFault());
    // Starts at 0 and ends at 8, so id 9 may not have been folded onto another motor.
    for (int m = 0; m <= 8; ++m)
        EXPECT_FALSE(mr->motorFault(m));
}

TEST_F(CommandPath, MotorFaultStopsThatRotorOnly)
{
    CommandBlock b(2);
    for (int m = 1; m <= 4; ++m)
        b.motor(m, 1500);
    command(b);
    control({0x14, 0x02, 0x03, 0x01});
    // No new block is sent: the fault alone has to bring the rotor to zero in this frame.
    cycle();
    EXPECT_EQ(rotor(2), 0.0f);
    // A fresh block with a valid pulse for motor 3 must not start it again while the fault holds,
    // and its neighbours go on turning.
    command(b);
    EXPECT_EQ(rotor(2), 0.0f);
    EXPECT_GT(rotor(1), 0.0f);
    EXPECT_GT(rotor(3), 0.0f);
    // Once the fault is cleared, the next block turns the rotor again.
    control({0x14, 0x02, 0x03, 0x00});
    command(b);
    EXPECT_GT(rotor(2), 0.0f);
}

TEST_F(CommandPath, LagFilterApproachesTargetAt40PercentPerBlock)
{
    // smoothingWindow 1 (initial): the average passes the lag output through.
    const float target = 4000 * kRpmToRadPerSec;
    // Same recurrence as the filter, starting from rest: each block closes 0.4 of the remaining
    // gap, so a 4000 RPM target gives 1600, 2560, then 3136 RPM.
    float expected = 0;
    for (int i = 0; i < 5; ++i) {
        command(CommandBlock(2).motor(1, 1500));
        expected += (target - expected) * 0.4f;
        EXPECT_NEAR(rotor(0), expected, 1e-3) << i;
    }
}

TEST_F(CommandPath, SmoothingWindowAveragesAndRefillsWithoutJump)
{
    bridge.configureDesignMode(FlightBridge::kDesignModeCode, 2);
    // Id 0x21 with one data byte sets the averaging window, here to 4 blocks.
    control({0x21, 0x01, 0x04});
    cycle();
    control({0x11, 0x01, 0x00});  // another id: the window stays but is no longer reset
    cycle();
    // A second filter fed with the same 6000 RPM target predicts what enters the average: 2400,
    // 3840, 4704, 5222.4 RPM and so on.
    LagFilter lag;
    std::vector<float> lagged;
    for (int i = 0; i < 6; ++i) {
        command(CommandBlock(2).motor(1, 2000));
        lagged.push_back(lag.step(6000) * kRpmToRadPerSec);
        float sum = 0;
        // Until four values exist the mean is taken over those present: after two blocks it is
        // (2400 + 3840) / 2 = 3120 RPM, after four it is 4041.6.
        size_t n = std::min<size_t>(4, lagged.size());
        for (size_t k = lagged.size() - n; k < lagged.size(); ++k)
            sum += lagged[k];
        EXPECT_NEAR(rotor(0), sum / n, 1e-3) << i;
    }
    const float before = rotor(0);
    MovingAverage avg;
    avg.setWindow(3);
    for (float v : {1.f, 2.f, 3.f})
        avg.push(v);
    // Growing the window fills it with the current mean, so the output does not jump: 1, 2, 3
    // become ten values of 2. Pushing 13 then replaces one of them, and the mean is (18 + 13) / 10
    // = 3.1.
    avg.setWindow(10);
    EXPECT_FLOAT_EQ(avg.mean(), 2.0f);
    EXPECT_FLOAT_EQ(avg.push(13.0f), (2.0f * 10 + 11) / 10);
    // Both 0 and 201 are out of range and leave the window at 10.
    avg.setWindow(0);
    avg.setWindow(201);
    EXPECT_EQ(avg.window(), 10);
    EXPECT_GT(before, 0.0f);
}

// Types 2 and 6 use (p - 1000) * 4 + 2000, types 3 and 5 the same slope from 800, and pulses above
// 2000 give 0. Type 5 has one exception: 900 gives 100 RPM, where the formula would give 400,
// while 899 gives 0. Types 1 and 4 have no pulse-driven rotors, so even a valid 1500 gives 0.
TEST(MotorRules, PulseToRpmByType)
{
    struct Case
    {
        int type;
        uint16_t pulse;
        int rpm;
    } cases[] = {
        {2, 0, 0},    {2, 900, 0},     {2, 999, 0},     {2, 1000, 2000}, {2, 1500, 4000}, {2, 2000, 6000},
        {2, 2001, 0}, {6, 1250, 3000}, {3, 900, 0},     {3, 1000, 800},  {3, 2000, 4800}, {5, 900, 100},
        {5, 899, 0},  {5, 0, 0},       {5, 1500, 2800}, {5, 2001, 0},    {1, 1500, 0},    {4, 1500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pulseToRpm(c.type, c.pulse), c.rpm) << c.type << " " << c.pulse;
    // The two servos agree up to 1900, with 1000 giving (1900 - 1000) * 0.1 = 90 degrees. Beyond
    // that servo 1 stays at 0 and servo 2 jumps to 90.
    EXPECT_FLOAT_EQ(VtolModel::servoAngle(1, 1000), 90.0f);
    EXPECT_FLOAT_EQ(VtolModel::servoAngle(2, 1000), 90.0f);
    EXPECT_FLOAT_EQ(VtolModel::servoAngle(1, 1900), 0.0f);
    EXPECT_FLOAT_EQ(VtolModel::servoAngle(1, 2000), 0.0f);
    EXPECT_FLOAT_EQ(VtolModel::servoAngle(2, 2000), 90.0f);
}

TEST_F(CommandPath, TypeGatesWhichBlocksApply)
{
    // Outside design mode a type-1 block is not applied to the loaded type-2 model.
    sim[names::kEngineCount][0] = 2;
    // The engine count is set first, so that a block applied by mistake would show up as a
    // throttle of 0.5.
    command(CommandBlock(1).i16(wire::cmd::kChannel4, 500));
    EXPECT_EQ(sim.get(names::kThrottle, 0), 0.0);
    // The type is still taken from the block, even though the block was not applied.
    EXPECT_EQ(bridge.commandType(), 1);

    // Unknown loaded type: nothing applies.
    bridge.setLoadedModelType(0);
    command(CommandBlock(2).motor(1, 1500));
    EXPECT_EQ(rotor(0), 0.0f);

    // Design mode with Type 2: a block whose byte 0 is 3 goes through the type-2 handler.
    bridge.configureDesignMode(FlightBridge::kDesignModeCode, 2);
    ASSERT_TRUE(bridge.designMode());
    // The loaded type is still 0, so design mode alone lets this block through. The type-3 rule
    // would give 2800 RPM unfiltered; 0.4 * 4000 shows that the type-2 rule and its filter were
    // used.
    command(CommandBlock(3).motor(1, 1500));
    EXPECT_EQ(bridge.commandType(), 2);
    EXPECT_NEAR(rotor(0), 0.4f * 4000 * kRpmToRadPerSec, 1e-3);

    // A wrong code or a type outside 1-6 does more than get refused: the first pair arrives with
    // design mode on and has to switch it off.
    for (auto c : {std::pair<int, int>{FlightBridge::kDesignModeCode + 1, 2},
                   {FlightBridge::kDesignModeCode, 7},
                   {FlightBridge::kDesignModeCode, 0},
                   {0, 2}}) {
        bridge.configureDesignMode(c.first, c.second);
        EXPECT_FALSE(bridge.designMode()) << c.first << " " << c.second;
    }
}

TEST_F(CommandPath, NoKeysNoCommands)
{
    FakeSim otherSim;
    FlightBridge keyless(otherSim);
    // Models and type are set up as usual, so the absent keys are the one thing that can stop the
    // command.
    keyless.bindModels();
    keyless.setLoadedModelType(2);
    auto f = commandFrame(aes, CommandBlock(2).motor(1, 1500));
    keyless.onCommandDatagram(f.data(), f.size());
    keyless.runCycle(1.0f);
    EXPECT_EQ(keyless.commandCount(), 0u);
    EXPECT_EQ(otherSim.get(names::kRotorSpeed, 0), 0.0);
    uint8_t frame[wire::kSensorFrameSize];
    // Sensor frames need a key as well, so building one reports failure.
    EXPECT_FALSE(keyless.buildSensorFrame(frame));
}

TEST_F(CommandPath, OtherTypesApplyTheirChannels)
{
    // Type 1: throttles on the engines, surfaces unless the rudder fault holds them.
    bridge.setLoadedModelType(1);
    sim[names::kEngineCount][0] = 3;
    // Scales differ by channel: 800 becomes 0.8 on the throttles, while 50 on channel 5 is full
    // scale, 1.0.
    command(CommandBlock(1)
                .i16(wire::cmd::kChannel1, 250)
                .i16(wire::cmd::kChannel4, 800)
                .i16(wire::cmd::kChannel5, 50)
                .i16(wire::cmd::kChannel6, -1000));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sim.get(names::kThrottle, i), 0.8, 1e-6);
    // The engine count of 3 bounds the throttle writes, so the fourth entry stays untouched.
    EXPECT_EQ(sim.get(names::kThrottle, 3), 0.0);
    EXPECT_NEAR(sim.get(names::kElevator), 0.25, 1e-6);
    EXPECT_NEAR(sim.get(names::kChannel5), 1.0, 1e-6);
    EXPECT_NEAR(sim.get(names::kFlap6), -1.0, 1e-6);
    control({0x13, 0x01, 0x01});
    // The rudder fault holds the last elevator value, so 0.25 remains and the new 0.9 is not
    // written.
    command(CommandBlock(1).i16(wire::cmd::kChannel1, 900));
    EXPECT_NEAR(sim.get(names::kElevator), 0.25, 1e-6);
    // Starts from 1 so that the zero read below must have been written by the fault.
    sim[names::kMixture][0] = 1;
    control({0x11, 0x01, 0x01});
    cycle();
    EXPECT_EQ(sim.get(names::kMixture), 0.0);
    EXPECT_EQ(sim.get(names::kOverrideMixture), 1.0);

    // Type 3: pusher at ratio(7) x 7000 RPM, zero under the engine fault.
    bridge.setLoadedModelType(3);
    // Clears the engine fault raised above, which would otherwise keep the pusher at 0 instead of
    // 0.5 * 7000 = 3500 RPM.
    control({0x11, 0x01, 0x00});
    command(CommandBlock(3).motor(1, 900).motor(2, 2000).i16(wire::cmd::kChannel4, 500));
    // Pulse 900 stops a type-3 lift motor, whereas for type 5 below the same pulse gives 100 RPM.
    EXPECT_EQ(rotor(0), 0.0f);
    EXPECT_NEAR(rotor(1), 4800 * kRpmToRadPerSec, 1e-3);
    EXPECT_NEAR(rotor(4), 3500 * kRpmToRadPerSec, 1e-3);
    EXPECT_NEAR(rotor(5), 3500 * kRpmToRadPerSec, 1e-3);

    // Type 5: servo angles and the 900 pulse.
    bridge.setLoadedModelType(5);
    control({0x13, 0x01, 0x00});
    command(CommandBlock(5).motor(1, 900).servo(1, 1000).servo(2, 2000));
    EXPECT_NEAR(rotor(0), 100 * kRpmToRadPerSec, 1e-4);
    EXPECT_NEAR(sim.get(names::kVtolServo, 0), 90.0, 1e-4);
    EXPECT_NEAR(sim.get(names::kVtolServo, 1), 90.0, 1e-4);

    // Type 6: tilts from the servo pulses.
    bridge.setLoadedModelType(6);
    // Servo 1 at 1600 tilts sideways by (1600 - 1500) * 0.1 = 10 degrees and keeps its vertical
    // cant at 90; servo 2 at 1400 lowers its vertical cant to 80.
    command(CommandBlock(6).servo(1, 1600).servo(2, 1400).motor(1, 1500));
    EXPECT_NEAR(sim.get(names::kTiltYaw, 0), 10.0, 1e-4);
    EXPECT_NEAR(sim.get(names::kTiltPitch, 0), 90.0, 1e-4);
    EXPECT_NEAR(sim.get(names::kTiltPitch, 1), 80.0, 1e-4);
    EXPECT_NEAR(rotor(0), 0.4f * 4000 * kRpmToRadPerSec, 1e-3);
    EXPECT_EQ(rotor(4), 0.0f);
}

TEST_F(CommandPath, HelicopterBladePitchByVersion)
{
    bridge.setLoadedModelType(4);
    std::vector<std::vector<uint8_t>> sent;
    bridge.helicopter().setDataInputSender([&](const uint8_t* d, size_t n) { sent.emplace_back(d, d + n); });
    sim[names::kArtStab][0] = 1;
    bridge.helicopter().setSimulatorVersion(11000);
    // Full channel 4 gives 1.0 * 13 - 2 = 11 degrees, and channel 3 at one half gives 5 - 0.5 * 12
    // = -1.
    command(CommandBlock(4).i16(wire::cmd::kChannel4, 1000).i16(wire::cmd::kChannel3, 500));
    EXPECT_EQ(sim.get(names::kArtStab), 0.0);
    EXPECT_NEAR(sim.get(names::kBladePitch, 0), 11.0, 1e-5);
    EXPECT_NEAR(sim.get(names::kBladePitch, 1), -1.0, 1e-5);
    EXPECT_TRUE(sent.empty());

    bridge.helicopter().setSimulatorVersion(860);
    // With both channels at 0 only the offsets remain, -2 and 5 degrees, which are 0xC0000000 and
    // 0x40A00000 as big-endian floats in the datagram.
    command(CommandBlock(4).i16(wire::cmd::kChannel4, 0).i16(wire::cmd::kChannel3, 0));
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> expected = {'D',  'A', 'T', 'A', 0x26, 0,    0, 0, 36,
                                           0xC0, 0,   0,   0,   0x40, 0xA0, 0, 0};
    // Has to stop the test on a wrong size, because the two slices below reach from byte 0 to 17
    // and from there to the end.
    ASSERT_EQ(sent[0].size(), 41u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 17), expected);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 17, sent[0].end()), std::vector<uint8_t>(24, 0));
}

TEST_F(CommandPath, EngineFaultStopsThePusherEveryFrame)
{
    // Without a new command block the switch alone stops the pusher; lift motors keep turning.
    struct Case
    {
        int type;
        std::vector<int> pusherEntries;
    } cases[] = {{1, {}}, {3, {4, 5}}, {5, {4}}};
    for (const Case& c : cases) {
        bridge.setLoadedModelType(c.type);
        // No block is sent in this test to supply a command type, so design mode fixes the type
        // whose handler receives the switches.
        bridge.configureDesignMode(FlightBridge::kDesignModeCode, c.type);
        // Clears the engine fault and runs a frame before the speeds are filled in, so that each
        // round starts without a fault.
        control({0x11, 0x01, 0x00});
        cycle();
        // A speed of 10 in every entry tells a zero written by the fault from an entry left alone:
        // for type 5 only entry 4 may change.
        sim[names::kRotorSpeed] = {10, 10, 10, 10, 10, 10, 10, 10};
        sim[names::kMixture][0] = 1;
        control({0x11, 0x01, 0x01});
        cycle();
        EXPECT_EQ(sim.get(names::kMixture), 0.0) << c.type;
        for (int i = 0; i < 8; ++i) {
            const bool pusher =
                std::find(c.pusherEntries.begin(), c.pusherEntries.end(), i) != c.pusherEntries.end();
            EXPECT_EQ(rotor(i), pusher ? 0.0f : 10.0f) << c.type << " entry " << i;
        }
    }
}

// Each type sets the override switches of what it drives; they are cleared
// when the plug-in gives the aircraft back, and the mixture's only while the
// engine fault holds it.
TEST_F(CommandPath, OverrideSwitchesFollowWhatIsDriven)
{
    // Every switch is checked for every type, so one set without need fails the test just as a
    // forgotten one does.
    const std::vector<const char*> all = {names::kOverrideThrottles, names::kOverrideMixture,
                                          names::kOverridePropPitch, names::kOverridePitch,
                                          names::kOverrideRoll,      names::kOverrideHeading};
    struct Case
    {
        int type;
        std::vector<const char*> set;
    } cases[] = {
        {1,
         {names::kOverrideThrottles, names::kOverridePitch, names::kOverrideRoll, names::kOverrideHeading}},
        {2, {}},
        {3, {names::kOverridePitch, names::kOverrideRoll, names::kOverrideHeading}},
        {4, {names::kOverridePropPitch, names::kOverridePitch, names::kOverrideRoll}},
        {5, {names::kOverridePitch, names::kOverrideRoll, names::kOverrideHeading}},
        {6, {}},
    };
    // At this version type 4 writes blade pitch to the data reference, which is why its propeller
    // pitch switch is expected.
    bridge.helicopter().setSimulatorVersion(11000);
    for (const Case& c : cases) {
        bridge.setLoadedModelType(c.type);
        command(CommandBlock(c.type).motor(1, 1500));
        for (const char* name : all) {
            const bool expected = std::find(c.set.begin(), c.set.end(), name) != c.set.end();
            EXPECT_EQ(sim.get(name), expected ? 1.0 : 0.0) << "type " << c.type << " " << name;
        }
        // Clears the switches between types, so one left over from the previous type cannot pass
        // for one that the next type set.
        bridge.releaseOverrides();
        for (const char* name : all)
            EXPECT_EQ(sim.get(name), 0.0) << "type " << c.type << " " << name;
    }

    bridge.setLoadedModelType(1);
    command(CommandBlock(1));
    // The mixture switch is in no type's list above, because it follows the engine fault and not
    // the type: it is 1 while the fault holds and back to 0 in the frame that clears it.
    control({0x11, 0x01, 0x01});
    cycle();
    EXPECT_EQ(sim.get(names::kOverrideMixture), 1.0);
    control({0x11, 0x01, 0x00});
    cycle();
    EXPECT_EQ(sim.get(names::kOverrideMixture), 0.0);
    command(CommandBlock(1));
    // Releasing the models also has to clear the switches, without a call to releaseOverrides()
    // before it.
    bridge.releaseModels();
    for (const char* name : all)
        EXPECT_EQ(sim.get(name), 0.0) << name;
}
