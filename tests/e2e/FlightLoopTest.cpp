// The closed flight loop end to end: FCS emulator on a pseudo-terminal, the
// console's flight link, simhost with VK_Flight flying the multirotor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <functional>

#include "FlightLoopRig.h"
#include "controlxplanehelper.h"

namespace {
int argc = 1;
char arg0[] = "flight_e2e_tests";
char* argv[] = {arg0, nullptr};

// Runs the event loop for ms milliseconds, calling check every 20 ms until it returns true.
bool pumpUntil(int ms, const std::function<bool()>& check)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (check())
            return true;
    }
    return false;
}
}  // namespace

TEST(FlightLoop, HoverHoldsTenMetresAndAMotorFaultReachesBothEnds)
{
    QCoreApplication app(argc, argv);
    FlightLoopRig rig;
    FlightLoopRig::Options options;
    options.pluginPath = VK_FLIGHT_PLUGIN;
    options.altitude = 10;
    std::string error;
    ASSERT_TRUE(rig.start(options, error)) << error;
    rig.takeRates();

    // Climb: within 20 s the aircraft is near 10 m.
    ASSERT_TRUE(pumpUntil(20000, [&] { return std::fabs(rig.aircraft().elevation - 10) < 0.5; }))
        << "altitude " << rig.aircraft().elevation;

    // Hold for 20 s, within 1 m, with both link sides above 40 per second.
    rig.takeRates();
    double worst = 0;
    int seconds = 0;
    QElapsedTimer second;
    second.start();
    pumpUntil(20000, [&] {
        const FlightLoopRig::AircraftState s = rig.aircraft();
        worst = std::max(worst, std::fabs(s.elevation - 10));
        EXPECT_LT(std::fabs(s.roll), 5.0);
        EXPECT_LT(std::fabs(s.pitch), 5.0);
        if (second.elapsed() >= 1000) {
            second.restart();
            ++seconds;
            const FlightLoopRig::LinkRates r = rig.takeRates();
            EXPECT_GE(r.serialFrames, 40) << "second " << seconds;
            EXPECT_GE(r.udpDatagrams, 40) << "second " << seconds;
            EXPECT_GE(r.emulatorFrames, 40u) << "second " << seconds;
        }
        return false;
    });
    EXPECT_LE(worst, 1.0);
    EXPECT_GE(seconds, 19);
    SensorReadout seen;
    ASSERT_TRUE(rig.emulator().latest(seen));
    EXPECT_NEAR(seen.elevation, 10, 1.0);
    EXPECT_GT(seen.rotorRpm[0], 3000);

    // Motor 1 fails through the console's control channel: simhost's rotor 1
    // stops and the emulator decodes a stopped rotor 1 in the rotor block.
    ControlXplaneHelper control;
    ASSERT_TRUE(control.open("127.0.0.1", "65200"));
    control.sendMotor(false, 1);
    const bool stopped = pumpUntil(2000, [&] {
        SensorReadout s;
        return rig.aircraft().rotors[0] == 0.0f && rig.emulator().latest(s) && s.rotorRpm[0] == 0 &&
               s.rotorRpm[1] > 0;
    });
    EXPECT_TRUE(stopped) << "rotor " << rig.aircraft().rotors[0];
    EXPECT_GT(rig.aircraft().rotors[1], 0.0f);
    control.sendMotor(true, 1);
    EXPECT_TRUE(pumpUntil(2000, [&] {
        SensorReadout s;
        return rig.aircraft().rotors[0] > 0.0f && rig.emulator().latest(s) && s.rotorRpm[0] > 0;
    }));
    rig.stop();
}
