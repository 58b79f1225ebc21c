// Per aircraft type: one fixed command block, sent as a real enciphered frame,
// against every write the handler makes (data reference, entry, value),
// worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandFrames.h"
#include "FlightBridge.h"
#include "HelicopterModel.h"
#include "RecordingSim.h"
#include "VtolModel.h"

using namespace vkflight;
using Bytes = std::vector<uint8_t>;
using Write = RecordingSim::Write;

namespace {
// The names are spelled out as literals, so a change to a name that the handlers write has to be
// made here too.
const char* const kEngines = "sim/aircraft/engine/acf_num_engines";
const char* const kThrottle = "sim/flightmodel/engine/ENGN_thro_use";
const char* const kMixture = "sim/flightmodel/engine/ENGN_mixt";
// Rotor speeds in rad/s. Entries count from 0 while motor ids count from 1, so motor 5 is entry 4.
const char* const kProp = "sim/flightmodel/engine/POINT_tacrad";
const char* const kBladePitch = "sim/flightmodel/engine/POINT_pitch_deg_use";
const char* const kYokePitch = "sim/joystick/yoke_pitch_ratio";
const char* const kYokeRoll = "sim/joystick/yoke_roll_ratio";
const char* const kYokeHeading = "sim/joystick/yoke_heading_ratio";
const char* const kFlaps = "sim/flightmodel/controls/flaprqst";
const char* const kChannel5 = "tolvo/control/ch5";
const char* const kArtStab = "sim/cockpit/switches/art_stab_on";
const char* const kYawDamper = "sim/cockpit/switches/yaw_damper_on";
// Cant angles are in degrees, and servo s lands in entry s - 1 of one or both arrays.
const char* const kSideCant = "sim/aircraft/prop/acf_sidecant";
const char* const kVertCant = "sim/aircraft/prop/acf_vertcant";
// The simulator's override switches, set once when a handler starts driving what they guard.
const char* const kOverrideThrottles = "sim/operation/override/override_throttles";
const char* const kOverrideMixture = "sim/operation/override/override_mixture";
const char* const kOverridePropPitch = "sim/operation/override/override_prop_pitch";
const char* const kOverridePitch = "sim/operation/override/override_joystick_pitch";
const char* const kOverrideRoll = "sim/operation/override/override_joystick_roll";
const char* const kOverrideHeading = "sim/operation/override/override_joystick_heading";

// The fixture passes this one key as both the command key and the sensor key; the tests here only
// send commands.
const uint8_t kKey[16] = {0x9e, 0x41, 0x07, 0xd2, 0x6b, 0x38, 0xf5, 0x1a,
                          0xc4, 0x83, 0x2f, 0x70, 0x5d, 0xe9, 0x16, 0xab};

// RPM to rad/s, the unit of the rotor-speed array.
double rad(double rpm)
{
    // The factor is 2 * pi / 60 to about seven digits: 960 RPM gives about 100.531 rad/s, and the
    // rounding stays far below the 1e-3 tolerance used in run().
    return rpm * 0.1047197333;
}

// Channels 1-6: 0.25, -0.375, 0.125, 0.625, 35 fiftieths (0.7), -0.5.
// Motors 1-8: 1100, 1200, ... 1800. Servos 1-6: 1600, 1400, 1550, 1300, 1750, 1450.
// The bytes no type reads hold filler.
CommandBlock fixedBlock(uint8_t type)
{
    // The constructor puts the type in byte 0. The filler loop starts at 1 to keep it, and has to
    // run before the fields are set or it would wipe them out.
    CommandBlock b(type);
    for (size_t i = 1; i < wire::kCommandBlockSize; ++i)
        b.b[i] = 0xA5;
    // Offsets are raw byte positions, two bytes per channel. Channels 1-4 and 6 are thousandths
    // (250 is 0.25, -500 is -0.5), while channel 5 counts fiftieths (35 / 50 = 0.7).
    b.i16(1, 250).i16(3, -375).i16(5, 125).i16(7, 625).i16(9, 35).i16(11, -500);
    for (int m = 1; m <= 8; ++m)
        b.motor(m, uint16_t(1000 + 100 * m));
    // No two pulses are equal, so a handler that read the wrong servo would give a different
    // angle.
    const uint16_t servos[6] = {1600, 1400, 1550, 1300, 1750, 1450};
    for (int s = 1; s <= 6; ++s)
        b.servo(s, servos[s - 1]);
    return b;
}

// Control datagrams are an id, the number of bytes that follow, then those bytes: here one byte, 1
// to raise the fault and 0 to clear it.
const Bytes kEngineFault = {0x11, 0x01, 0x01};
const Bytes kRudderFault = {0x13, 0x01, 0x01};
const Bytes kEngineClear = {0x11, 0x01, 0x00};
const Bytes kRudderClear = {0x13, 0x01, 0x00};
// Two payload bytes, the motor id counted from 1 and then the state, hence the length 2.
Bytes motorFault(uint8_t motor)
{
    return {0x14, 0x02, motor, 0x01};
}

// Expected writes to consecutive entries of an array, starting at first: array(kProp, {0.0, 0.0},
// 4) stands for entries 4 and 5.
std::vector<Write> array(const char* name, std::vector<double> values, int first = 0)
{
    std::vector<Write> w;
    for (size_t i = 0; i < values.size(); ++i)
        w.push_back(Write{name, first + int(i), values[i], ""});
    return w;
}
// Entry -1 marks a write to the data reference as a whole, which is a different expectation from
// array(name, {v}), a write to entry 0.
std::vector<Write> scalars(std::vector<std::pair<const char*, double>> values)
{
    std::vector<Write> w;
    for (const auto& v : values)
        w.push_back(Write{v.first, -1, v.second, ""});
    return w;
}
// Joins two lists with the left one first, so that a step's expectation can be put together from
// shared parts. The left list is a copy, so the shared parts stay unchanged for later steps.
std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One simulator frame of a scenario. Steps of one run share the bridge, so faults, filter values
// and override switches left by one step are the starting point of the next.
struct Step
{
    const char* what;
    std::vector<Bytes> controls;  // control datagrams before the block
    CommandBlock block;
    std::vector<Write> writes;  // everything written in that frame
};

class TypeTable : public ::testing::Test
{
protected:
    TypeTable()
        : bridge(sim)
        , aes(kKey)
    {
        // Without keys no command would be applied, and the models have to be bound before run()
        // picks one by type.
        keyBridge(bridge, kKey, kKey);
    }
    // Plays the steps in order, one frame each, and compares everything written in that frame with
    // the expected list. Only a step's own writes count, so an override switch set in the first
    // step must not appear again in later ones.
    void run(int type, const std::vector<Step>& steps)
    {
        bridge.setLoadedModelType(type);
        // Drops whatever was recorded by the test's own setup or by the change of type, so the
        // first step is compared with its own writes alone.
        sim.take();
        for (const Step& s : steps) {
            // Control datagrams go in before the block and share its frame, so a fault raised here
            // already affects the block of the same step.
            for (const Bytes& c : s.controls)
                bridge.onControlDatagram(c.data(), c.size());
            const Bytes frame = commandFrame(aes, s.block);
            bridge.onCommandDatagram(frame.data(), frame.size());
            bridge.runCycle(1.0f);
            // Taking the record once per step also empties it for the next one.
            const std::vector<Write> got = sim.take();
            EXPECT_TRUE(sameWrites(got, s.writes, 1e-3))
                << "type " << type << ", " << s.what << "\nwritten:\n"
                << describe(got) << "expected:\n"
                << describe(s.writes);
        }
    }
    // Declared before the bridge because members are built in declaration order and the bridge's
    // constructor is given this object; it is also destroyed after the bridge.
    RecordingSim sim;
    FlightBridge bridge;
    Aes128 aes;
};
}  // namespace

// Engine and rudder faults act on different outputs. The rudder fault leaves out the yoke, flap
// and channel 5 writes, while the engine fault takes over the mixture and zeroes its entry 0 but
// still lets the throttles through. Clearing the engine fault gives the mixture override back
// without writing a mixture value.
TEST_F(TypeTable, FixedWing)
{
    // The handler writes one throttle per engine, so this count decides that three entries of
    // 0.625 (channel 4, 625 / 1000) are expected.
    sim.set(kEngines, {3});
    const std::vector<Write> throttles = array(kThrottle, {0.625, 0.625, 0.625});
    // Channel 5 is expected at entry 0 of its data reference, while the yoke and the flaps are
    // written as scalars.
    const std::vector<Write> surfaces =
        scalars({{kYokePitch, 0.25}, {kYokeRoll, -0.375}, {kYokeHeading, 0.125}, {kFlaps, -0.5}}) +
        array(kChannel5, {0.7});
    run(1,
        {
            {"the fixed block on three engines",
             {},
             fixedBlock(1),
             scalars(
                 {{kOverrideThrottles, 1}, {kOverridePitch, 1}, {kOverrideRoll, 1}, {kOverrideHeading, 1}}) +
                 throttles + surfaces},
            {"rudder fault holds the surfaces, engine fault cuts engine 1",
             {kRudderFault, kEngineFault},
             fixedBlock(1),
             scalars({{kOverrideMixture, 1}}) + array(kMixture, {0.0}) + throttles},
            {"both faults cleared",
             {kRudderClear, kEngineClear},
             fixedBlock(1),
             scalars({{kOverrideMixture, 0}}) + throttles + surfaces},
        });
}

// Motor 1 at pulse 1100 asks for 2400 RPM: 0.4 * 2400 = 960 after one block, then 960 + 0.4 * 1440
// = 1536, which is 0.64 of the target. A failed motor is expected twice in the step, once as a
// single zero when the fault arrives and once as a zero inside the eight entries written for the
// block.
TEST_F(TypeTable, Multirotor)
{
    // Pulse p: (p - 1000) * 4 + 2000 RPM; the lag filter gives 0.4 of it on the first block,
    // 0.64 on the second; the moving average (window 1) passes it on.
    run(2,
        {
            {"the fixed block: motors 1-8",
             {},
             fixedBlock(2),
             array(kProp,
                   {rad(960), rad(1120), rad(1280), rad(1440), rad(1600), rad(1760), rad(1920), rad(2080)})},
            {"motors 5 and 8 fail",
             {motorFault(5), motorFault(8)},
             fixedBlock(2),
             array(kProp, {0.0}, 4) + array(kProp, {0.0}, 7) +
                 array(kProp, {rad(1536), rad(1792), rad(2048), rad(2304), 0.0, rad(2816), rad(3072), 0.0})},
        });
}

// Pulse 1100 gives 100 * 4 + 800 = 1200 RPM at once. In the second step the engine fault zeroes
// entries 4 and 5 and motor 2's fault zeroes entry 1 ahead of the block, whose own array then
// repeats those zeros. The yoke writes are missing there because of the rudder fault.
TEST_F(TypeTable, QuadPlane)
{
    // Lift motors (p - 1000) * 4 + 800 RPM, unfiltered; pusher 0.625 * 7000 = 4375 RPM on entries 4 and 5.
    run(3, {
               {"the fixed block",
                {},
                fixedBlock(3),
                array(kProp, {rad(1200), rad(1600), rad(2000), rad(2400), rad(4375), rad(4375)}) +
                    scalars({{kOverridePitch, 1},
                             {kOverrideRoll, 1},
                             {kOverrideHeading, 1},
                             {kYokePitch, 0.25},
                             {kYokeRoll, -0.375},
                             {kYokeHeading, 0.125}})},
               {"engine, rudder and motor-2 faults",
                {kEngineFault, kRudderFault, motorFault(2)},
                fixedBlock(3),
                scalars({{kOverrideMixture, 1}}) + array(kMixture, {0.0}) + array(kProp, {0.0, 0.0}, 4) +
                    array(kProp, {0.0}, 1) + array(kProp, {rad(1200), 0.0, rad(2000), rad(2400), 0.0, 0.0})},
           });
}

TEST_F(TypeTable, Helicopter)
{
    // Cyclic from channels 1 and 2; blade pitch 0.625 * 13 - 2 = 6.125 and 5 - 0.125 * 12 = 3.5 degrees.
    std::vector<Bytes> sent;
    // The bytes are copied into sent during the call, so the datagram can be checked after the
    // frame has run.
    bridge.helicopter().setDataInputSender([&](const uint8_t* d, size_t n) { sent.emplace_back(d, d + n); });
    const std::vector<Write> controls =
        scalars({{kArtStab, 0}, {kYawDamper, 0}, {kYokePitch, 0.25}, {kYokeRoll, -0.375}});
    // Both switches start at 1, yet a write of 0 to each is expected with every block, not just
    // with the first.
    sim.set(kArtStab, {1});
    sim.set(kYawDamper, {1});
    // The version selects the way out for blade pitch: 11000 writes the data reference, 860 sends
    // a datagram instead.
    bridge.helicopter().setSimulatorVersion(11000);
    run(4, {
               {"the fixed block, newer simulator",
                {},
                fixedBlock(4),
                scalars({{kOverridePitch, 1}, {kOverrideRoll, 1}, {kOverridePropPitch, 1}}) + controls +
                    array(kBladePitch, {6.125, 3.5})},
               {"faults change nothing on this type",
                {kEngineFault, kRudderFault, motorFault(1)},
                fixedBlock(4),
                controls + array(kBladePitch, {6.125, 3.5})},
           });
    EXPECT_TRUE(sent.empty());

    // The type stays 4, so the override switches set by the first run are not written again and
    // only the cyclic and stability writes remain.
    bridge.helicopter().setSimulatorVersion(860);
    run(4, {{"the fixed block, version 860: blade pitch as a data-input datagram",
             {},
             fixedBlock(4),
             controls}});
    // "DATA", 0x26, then big-endian 36, 6.125 (0x40C40000), 3.5 (0x40600000) and six zeros.
    Bytes expected = {'D', 'A', 'T', 'A', 0x26, 0, 0, 0, 36, 0x40, 0xC4, 0, 0, 0x40, 0x60, 0, 0};
    // 17 bytes are spelled out: 5 of header, a 4-byte index and two 4-byte floats. The six zero
    // floats add 24, which makes 41.
    expected.resize(41, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);

    // Command 0x04 keeps its four bytes in the handler and writes nothing.
    run(4, {{"command 0x04", {{0x04, 0x04, 0xDE, 0xAD, 0x01, 0x7F}}, fixedBlock(4), controls}});
    EXPECT_EQ(Bytes(bridge.helicopter().command04(), bridge.helicopter().command04() + 4),
              (Bytes{0xDE, 0xAD, 0x01, 0x7F}));
}

TEST_F(TypeTable, Vtol)
{
    // Lift motors (p - 1000) * 4 + 800 RPM; pusher 4375 RPM on entry 4; servo angle (1900 - p) * 0.1 up to 1900:
    // 1600 -> 30, 1400 -> 50 degrees; above 1900 servo 1 gives 0 and servo 2 gives 90. Pulse 900 gives 100 RPM.
    const std::vector<Write> surfaces =
        scalars({{kYokePitch, 0.25}, {kYokeRoll, -0.375}, {kYokeHeading, 0.125}});
    // Starts from the fixed block and changes three pulses, so the other motors and the channels
    // keep their expected values.
    CommandBlock high = fixedBlock(5);
    high.motor(1, 900).servo(1, 2000).servo(2, 1950);
    run(5, {
               {"the fixed block",
                {},
                fixedBlock(5),
                array(kProp, {rad(1200), rad(1600), rad(2000), rad(2400), rad(4375)}) +
                    scalars({{kOverridePitch, 1}, {kOverrideRoll, 1}, {kOverrideHeading, 1}}) + surfaces +
                    array(kSideCant, {0.0, 0.0}) + array(kVertCant, {30.0, 50.0})},
               {"servo pulses above 1900, motor 1 at 900",
                {},
                high,
                array(kProp, {rad(100), rad(1600), rad(2000), rad(2400), rad(4375)}) + surfaces +
                    array(kSideCant, {0.0, 0.0}) + array(kVertCant, {0.0, 90.0})},
               {"engine and rudder faults",
                {kEngineFault, kRudderFault},
                fixedBlock(5),
                scalars({{kOverrideMixture, 1}}) + array(kMixture, {0.0}) + array(kProp, {0.0}, 4) +
                    array(kProp, {rad(1200), rad(1600), rad(2000), rad(2400), 0.0})},
           });
    // The engine and rudder faults of the previous run still hold, as type 5 is merely selected
    // again. That is why the pusher stays at 0 and no surfaces are written, and the mixture
    // override, already set, does not reappear.
    run(5, {{"command 0x04",
             {{0x04, 0x04, 1, 2, 3, 4}},
             fixedBlock(5),
             array(kMixture, {0.0}) + array(kProp, {0.0}, 4) +
                 array(kProp, {rad(1200), rad(1600), rad(2000), rad(2400), 0.0})}});
    // model() returns the common base type, so the cast is needed to reach command04(); it holds
    // only because slot 5 is the VTOL model.
    auto* vtol = static_cast<VtolModel*>(bridge.model(5));
    EXPECT_EQ(Bytes(vtol->command04(), vtol->command04() + 4), (Bytes{1, 2, 3, 4}));
}

// Tilt is a tenth of a degree per pulse step from 1500. Servos 1 and 4 turn the side cant (1600
// gives 10, 1300 gives -20) and leave their vertical cant at 90; servos 2, 3, 5 and 6 turn the
// vertical cant around 90, so 1750 gives 115. Pulses for motors 5-8 are in the block too, but
// entries 4-7 stay 0.
TEST_F(TypeTable, Tiltrotor)
{
    // Servo pulses less 1500: 100, -100, 50, -200, 250, -50.
    // Motors 1-4 as the multirotor's: 960, 1120, 1280, 1440 RPM after the first block.
    const std::vector<Write> tilts = array(kSideCant, {10.0, 0, 0, -20.0, 0, 0, 0, 0}) +
                                     array(kVertCant, {90.0, 80.0, 95.0, 90.0, 115.0, 85.0, 0, 0});
    run(6, {
               {"the fixed block",
                {},
                fixedBlock(6),
                tilts + array(kProp, {rad(960), rad(1120), rad(1280), rad(1440), 0, 0, 0, 0})},
               {"motor 3 fails",
                {motorFault(3)},
                fixedBlock(6),
                tilts + array(kProp, {0.0}, 2) +
                    array(kProp, {rad(1536), rad(1792), 0.0, rad(2304), 0, 0, 0, 0})},
           });
}
