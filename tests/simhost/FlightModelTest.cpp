#include "simhost/DataRefNames.h"
#include "simhost/SimHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace N = simhost::DataRefNames;

void SetRotors(simhost::SimHost& host, const std::vector<float>& speeds)
{
    host.SetArray(N::kRotorSpeed, speeds);
}

TEST(FlightModelTest, HoverSpeedGivesTheWeightInThrust)
{
    simhost::SimHost host;
    // m g / (4 kT) with m = 1.5 kg, kT = 2e-5 N/(rad/s)^2
    EXPECT_NEAR(host.HoverRotorSpeed(), std::sqrt(1.5 * 9.80665 / 8e-5), 1e-9);
}

TEST(FlightModelTest, ConstantRotorSpeedsClimbDescendOrHold)
{
    const struct
    {
        double factor;
        double minRise, maxRise;
    } cases[] = {
        {1.05, 20.0, 80.0},
        {1.00, -0.5, 0.5},
        {0.95, -80.0, -20.0},
    };
    for (const auto& c : cases) {
        simhost::SimHost host;
        host.SetRendering(false);
        host.PlaceAircraft(0, 100, 0);
        const float w = static_cast<float>(host.HoverRotorSpeed() * c.factor);
        SetRotors(host, {w, w, w, w});
        for (int second = 0; second < 10; ++second) {
            host.RunFor(1.0);
            const double rise = host.Get(N::kLocalY) - 100.0;
            if (c.factor == 1.0) {
                ASSERT_NEAR(rise, 0.0, 0.5) << "at " << second + 1 << " s";
            }
        }
        const double rise = host.Get(N::kLocalY) - 100.0;
        EXPECT_GT(rise, c.minRise) << c.factor;
        EXPECT_LT(rise, c.maxRise) << c.factor;
        EXPECT_NEAR(host.ElapsedTime(), 10.0, 1e-9);
        // Level, no drift sideways, and the derived values agree with the position.
        EXPECT_NEAR(host.Get(N::kTheta), 0.0, 1e-3);
        EXPECT_NEAR(host.Get(N::kPhi), 0.0, 1e-3);
        EXPECT_NEAR(host.Get(N::kLocalX), 0.0, 1e-6);
        EXPECT_NEAR(host.Get(N::kElevation), host.Get(N::kLocalY), 0.01);
        EXPECT_NEAR(host.Get(N::kLatitude), 30.0, 1e-9);
        EXPECT_NEAR(host.Get(N::kLongitude), 120.0, 1e-9);
        const double vy = host.Get(N::kVelY);
        EXPECT_NEAR(host.Get(N::kAirspeedA), std::fabs(vy), 1e-4);
        EXPECT_NEAR(host.Get(N::kAirspeedB), std::fabs(vy) / 0.514444, std::fabs(vy) * 0.1 + 1e-4);
        EXPECT_GT(host.Get(N::kAirDensity), 1.1);
        EXPECT_LT(host.Get(N::kAirDensity), 1.226);
        EXPECT_EQ(std::signbit(vy), c.factor < 1.0) << c.factor;
    }
}

TEST(FlightModelTest, FallsWithoutThrustAndComesToRestOnTheGround)
{
    simhost::SimHost host;
    host.SetRendering(false);
    host.PlaceAircraft(0, 20, 0);
    host.Step(1);
    EXPECT_NEAR(host.Get(N::kAccY), -9.80665, 0.01);
    host.RunFor(1.0);
    EXPECT_LT(host.Get(N::kVelY), -8.0);
    EXPECT_LT(host.Get(N::kLocalY), 16.0);
    host.RunFor(9.0);
    EXPECT_EQ(host.Get(N::kLocalY), 0.0);
    EXPECT_EQ(host.Get(N::kVelY), 0.0);
    EXPECT_EQ(host.Get(N::kHeightAboveGround), 0.0);
}

TEST(FlightModelTest, DifferentialThrustTurnsTheExpectedWay)
{
    // Rotors: 0 front-right CCW, 1 rear-left CCW, 2 front-left CW, 3 rear-right CW.
    const struct
    {
        std::vector<float> factors;
        const char* ref;
        int sign;
    } cases[] = {
        {{1.02f, 1.0f, 1.0f, 1.02f}, N::kP, -1},   // right side stronger: rolls left
        {{1.02f, 1.0f, 1.02f, 1.0f}, N::kQ, 1},    // front stronger: pitches up
        {{1.02f, 1.02f, 0.98f, 0.98f}, N::kR, 1},  // anticlockwise rotors faster: nose right
    };
    for (const auto& c : cases) {
        simhost::SimHost host;
        host.SetRendering(false);
        host.PlaceAircraft(0, 50, 0, 0, 0, 90);
        const float w = static_cast<float>(host.HoverRotorSpeed());
        std::vector<float> speeds;
        for (float f : c.factors)
            speeds.push_back(w * f);
        SetRotors(host, speeds);
        host.RunFor(0.5);
        EXPECT_GT(host.Get(c.ref) * c.sign, 1.0) << c.ref;
        float q[4];
        const std::vector<float> quaternion = host.GetArray(N::kQuaternion);
        std::copy(quaternion.begin(), quaternion.begin() + 4, q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    }
}

TEST(FlightModelTest, TiltAndRatesMoveTheAircraftTheWayTheyPoint)
{
    // Local frame x east, z south: north is -z. Tilted rotors give a little
    // more than the weight so the aircraft holds height while it moves.
    const struct
    {
        double pitch, roll, heading;
        double p, q, r;      // initial body rates, deg/s
        double east, north;  // expected sign of the horizontal move (0: none)
        const char* angle;   // attitude that must grow with the rate (or null)
    } cases[] = {
        {-5, 0, 0, 0, 0, 0, 0, 1, nullptr},     // nose down at heading north: forward is north
        {-5, 0, 90, 0, 0, 0, 1, 0, nullptr},    // nose down at heading east
        {0, 5, 0, 0, 0, 0, 1, 0, nullptr},      // right wing down: slides right (east)
        {0, 0, 90, 20, 0, 0, 0, 0, N::kPhi},    // roll rate right: bank grows
        {0, 0, 90, 0, 20, 0, 0, 0, N::kTheta},  // pitch rate up: nose rises
        {0, 0, 90, 0, 0, 20, 0, 0, N::kPsi},    // yaw rate right: heading grows
    };
    for (const auto& c : cases) {
        simhost::SimHost host;
        host.SetRendering(false);
        host.PlaceAircraft(0, 100, 0, c.pitch, c.roll, c.heading);
        host.Set(N::kP, c.p);
        host.Set(N::kQ, c.q);
        host.Set(N::kR, c.r);
        const double before = c.angle ? host.Get(c.angle) : 0.0;
        const double tilt = std::cos(c.pitch * M_PI / 180) * std::cos(c.roll * M_PI / 180);
        const float w = static_cast<float>(host.HoverRotorSpeed() / std::sqrt(tilt));
        SetRotors(host, {w, w, w, w});
        host.RunFor(c.angle ? 0.2 : 3.0);
        const double east = host.Get(N::kLocalX), north = -host.Get(N::kLocalZ);
        const std::string label = std::to_string(c.pitch) + "/" + std::to_string(c.roll) + "/" +
                                  std::to_string(c.heading) + (c.angle ? c.angle : "");
        for (const auto& axis : {std::make_pair(east, c.east), std::make_pair(north, c.north)}) {
            if (axis.second == 0) {
                EXPECT_NEAR(axis.first, 0.0, 0.5) << label;
            } else {
                EXPECT_GT(axis.first * axis.second, 2.0) << label;
            }
        }
        EXPECT_NEAR(host.Get(N::kLatitude) - 30.0, north / 111319.5, 1e-6) << label;
        EXPECT_NEAR(host.Get(N::kLongitude) - 120.0, east / (111319.5 * std::cos(M_PI / 6)), 1e-6) << label;
        if (c.angle) {
            EXPECT_GT(host.Get(c.angle) - before, 2.0) << label;
        }
    }
}

TEST(FlightModelTest, StoreAircraftOnlyKeepsCommands)
{
    simhost::SimHost host;
    host.SetRendering(false);
    host.SetAircraftKind(simhost::AircraftKind::CommandStore);
    host.PlaceAircraft(0, 30, 0);
    host.Set(N::kOverrideThrottles, 1);
    host.SetArray(N::kThrottle, {0.5f, 0.5f});
    host.RunFor(1.0);
    EXPECT_EQ(host.Get(N::kLocalY), 30.0);
    EXPECT_EQ(host.GetArray(N::kThrottle)[1], 0.5f);
    EXPECT_EQ(host.Get(N::kEngineCount), 1);
    EXPECT_NEAR(host.Get(N::kElevation), 30.0, 0.01);
}

// As in the simulator, a value it computes keeps a plug-in's write only while
// the value's override switch is set; otherwise the next frame rewrites it
// from the user's controls.
TEST(FlightModelTest, OverrideSwitchesDecideWhetherWritesStick)
{
    const struct
    {
        const char* value;
        const char* overrideSwitch;
        float userValue;  // what the frame writes without the switch
    } cases[] = {
        {N::kThrottle, N::kOverrideThrottles, 0.0f},   {N::kMixture, N::kOverrideMixture, 1.0f},
        {N::kBladePitch, N::kOverridePropPitch, 0.0f}, {N::kElevator, N::kOverridePitch, 0.0f},
        {N::kElevator, N::kOverrideJoystick, 0.0f},    {N::kAileron, N::kOverrideRoll, 0.0f},
        {N::kRudder, N::kOverrideHeading, 0.0f},
    };
    for (const auto& c : cases) {
        for (int overridden = 0; overridden <= 1; ++overridden) {
            simhost::SimHost host;
            host.SetRendering(false);
            host.SetAircraftKind(simhost::AircraftKind::CommandStore);
            host.Set(c.overrideSwitch, overridden);
            host.SetArray(c.value, {0.4f});
            host.Step(1);
            EXPECT_FLOAT_EQ(host.GetArray(c.value)[0], overridden ? 0.4f : c.userValue)
                << c.value << " with " << c.overrideSwitch << "=" << overridden;
        }
    }
}

// Per-engine arrays have 8 entries in X-Plane 11 and 16 in X-Plane 12.
TEST(FlightModelTest, EngineArraysFollowTheSimulatorVersion)
{
    for (const auto& c : {std::pair<int, size_t>{11000, 8}, {11550, 8}, {12000, 16}, {12100, 16}}) {
        simhost::SimHost host;
        host.SetVersions(c.first);
        for (const char* name : {N::kThrottle, N::kRotorSpeed, N::kEngineRunning, N::kMixture, N::kVtolServo})
            EXPECT_EQ(host.GetArray(name).size(), c.second) << name << " in " << c.first;
        EXPECT_EQ(host.GetArray(N::kQuaternion).size(), 4u);
    }
}

}  // namespace
