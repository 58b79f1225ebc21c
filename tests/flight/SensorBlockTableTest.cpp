// One known aircraft state, read through the data references, against the
// sensor block worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "FlightBridge.h"
#include "RecordingSim.h"
#include "wire/ByteOrder.h"

using namespace vkflight;

namespace {
enum class Kind { U8, I16, I32, F32 };
struct Field
{
    const char* what;
    size_t offset;
    Kind kind;
    double expected;
};

size_t sizeOf(Kind k)
{
    return k == Kind::U8 ? 1 : k == Kind::I16 ? 2 : 4;
}

double readField(const uint8_t* b, const Field& f)
{
    switch (f.kind) {
    case Kind::U8:
        return b[f.offset];
    case Kind::I16:
        return le::readI16(b + f.offset);
    case Kind::I32:
        return le::readI32(b + f.offset);
    case Kind::F32:
        return le::readF32(b + f.offset);
    }
    return 0;
}
}  // namespace

// The state, in the simulator's units and frames (local: x east, y up, z south):
//   theta 30, phi -45, psi 271.5 deg; P 4, Q 2, R -6 deg/s
//   vx 3.25, vy -1.5, vz -12.75 m/s   -> north 12.75, east 3.25, down 1.5
//   ax 0.5, ay 2.25, az -1.75 m/s^2   -> north 1.75, east 0.5, down -2.25
//   q = (w, x, y, z) = (0.5, -0.5, 0.5, 0.5), which gives
//       M = [0 -1 0; 0 0 1; -1 0 0]:  M (a, b, c) = (-b, c, -a),  M^T (a, b, c) = (-c, -a, b)
//   latitude 31.25, longitude 121.5 deg, elevation 152.25 m
//   airspeed A 25.5 m/s, airspeed B 40 kt, density 1.125 kg/m^3
// Euler rates with sin(-45) = -0.70711, cos(-45) = 0.70711, tan 30 = 0.57735, cos 30 = 0.86603:
//   pitch rate  = Q cos(phi) - R sin(phi)        = 1.41421 - 4.24264   = -2.82843
//   Q sin(phi) + R cos(phi)                      = -1.41421 - 4.24264  = -5.65685
//   roll rate   = P + tan(theta) (-5.65685)      = 4 - 3.26599         =  0.73401
//   heading rate = -5.65685 / cos(theta)                               = -6.53197
// Dynamic pressure 0.5 * 1.125 * 25.5^2 = 365.77; airspeed B 40 * 0.514444 = 20.57776 m/s.
TEST(SensorBlockTable, KnownStateFieldByField)
{
    RecordingSim sim;
    FlightBridge bridge(sim);
    bridge.bindModels();
    bridge.setLoadedModelType(1);
    struct Input
    {
        const char* name;
        std::vector<double> values;
    } inputs[] = {
        {"sim/flightmodel/position/theta", {30.0}},
        {"sim/flightmodel/position/phi", {-45.0}},
        {"sim/flightmodel/position/psi", {271.5}},
        {"sim/flightmodel/position/P", {4.0}},
        {"sim/flightmodel/position/Q", {2.0}},
        {"sim/flightmodel/position/R", {-6.0}},
        {"sim/flightmodel/position/local_vx", {3.25}},
        {"sim/flightmodel/position/local_vy", {-1.5}},
        {"sim/flightmodel/position/local_vz", {-12.75}},
        {"sim/flightmodel/position/local_ax", {0.5}},
        {"sim/flightmodel/position/local_ay", {2.25}},
        {"sim/flightmodel/position/local_az", {-1.75}},
        {"sim/flightmodel/position/q", {0.5, -0.5, 0.5, 0.5}},
        {"sim/flightmodel/position/latitude", {31.25}},
        {"sim/flightmodel/position/longitude", {121.5}},
        {"sim/flightmodel/position/elevation", {152.25}},
        {"sim/flightmodel/position/true_airspeed", {25.5}},
        {"sim/flightmodel/position/indicated_airspeed", {40.0}},
        {"sim/weather/rho", {1.125}},
    };
    for (const Input& in : inputs)
        sim.set(in.name, in.values);

    const Field fields[] = {
        {"GPS fix", 0, Kind::U8, 5},
        {"pitch", 1, Kind::I16, 300},
        {"roll", 3, Kind::I16, -450},
        {"heading", 5, Kind::I16, 2715},
        {"latitude", 7, Kind::I32, 312500000},
        {"longitude", 11, Kind::I32, 1215000000},
        {"elevation + 50 m", 15, Kind::I32, 202250},
        {"pitch rate", 19, Kind::I16, -28},
        {"roll rate", 21, Kind::I16, 7},
        {"heading rate", 23, Kind::I16, -65},
        {"P", 25, Kind::I16, 40},
        {"Q", 27, Kind::I16, 20},
        {"R", 29, Kind::I16, -60},
        {"velocity north", 31, Kind::I32, 12750},
        {"velocity east", 35, Kind::I32, 3250},
        {"velocity down", 39, Kind::I32, 1500},
        {"q w", 43, Kind::F32, 0.5},
        {"q x", 47, Kind::F32, -0.5},
        {"q y", 51, Kind::F32, 0.5},
        {"q z", 55, Kind::F32, 0.5},
        {"M rates x = -Q", 59, Kind::I16, -20},
        {"M rates y = R", 61, Kind::I16, -60},
        {"M rates z = -P", 63, Kind::I16, -40},
        {"body velocity x = -down", 65, Kind::I32, -1500},
        {"body velocity y = -north", 69, Kind::I32, -12750},
        {"body velocity z = east", 73, Kind::I32, 3250},
        {"acceleration north", 77, Kind::I16, 175},
        {"acceleration east", 79, Kind::I16, 50},
        {"acceleration down", 81, Kind::I16, -225},
        {"body acceleration x = -down", 83, Kind::I16, 225},
        {"body acceleration y = -north", 85, Kind::I16, -175},
        {"body acceleration z = east", 87, Kind::I16, 50},
        {"airspeed A", 89, Kind::I16, 2550},
        {"airspeed B from knots", 91, Kind::I16, 2057},
        {"dynamic pressure", 93, Kind::I16, 365},
        {"elevation + 50 m again", 95, Kind::I32, 202250},
        {"density", 99, Kind::I32, 1125},
        {"latitude again", 103, Kind::I32, 312500000},
        {"longitude again", 107, Kind::I32, 1215000000},
        {"elevation", 111, Kind::I32, 152250},
        {"GPS valid", 115, Kind::U8, 1},
        {"byte 116", 116, Kind::U8, 40},
        {"satellites", 117, Kind::U8, 18},
        {"second", 118, Kind::U8, -1},  // the clock's, below
        {"minute", 119, Kind::U8, -1},
        {"hour", 120, Kind::U8, -1},
        {"day", 121, Kind::U8, -1},
        {"month", 122, Kind::U8, -1},
        {"year - 2010", 123, Kind::U8, -1},
        {"spare", 124, Kind::I32, 0},
    };

    // The time bytes come from the local clock: retry until one second holds the whole cycle.
    std::tm local{};
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        bridge.runCycle(1.0f);
        if (std::time(nullptr) == before) {
            localtime_r(&before, &local);
            break;
        }
    }
    const double clock[6] = {double(local.tm_sec),     double(local.tm_min),
                             double(local.tm_hour),    double(local.tm_mday),
                             double(local.tm_mon + 1), double(local.tm_year + 1900 - 2010)};

    const uint8_t* block = bridge.sensorBlock();
    size_t covered = 0;
    for (const Field& f : fields) {
        EXPECT_EQ(f.offset, covered) << f.what;
        covered = f.offset + sizeOf(f.kind);
        const double expected = f.offset >= 118 && f.offset <= 123 ? clock[f.offset - 118] : f.expected;
        EXPECT_EQ(readField(block, f), expected) << f.what << " at byte " << f.offset;
    }
    EXPECT_EQ(covered, wire::kSensorBlockSize);
}
