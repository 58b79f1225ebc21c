#pragma once
// The data references simhost holds. Local frame: x east, y up, z south, in
// metres around the host's reference point; attitudes in degrees; the
// quaternion rotates body (x forward, y right, z down) into north-east-down.
// Every scalar reference reads and writes as int, float or double (converted);
// arrays read and write by (offset, count). Names not listed here are created
// on first lookup as plain stores (scalar and 8-entry array) so plug-in-only
// values work, but the physics only uses the names below.

namespace simhost {
namespace DataRefNames {

// Position and attitude (written by the physics each frame).
constexpr const char* kLocalX = "sim/flightmodel/position/local_x";  // double, m
constexpr const char* kLocalY = "sim/flightmodel/position/local_y";  // double, m (up)
constexpr const char* kLocalZ = "sim/flightmodel/position/local_z";  // double, m (south)
constexpr const char* kTheta = "sim/flightmodel/position/theta";     // float, deg, pitch up +
constexpr const char* kPhi = "sim/flightmodel/position/phi";         // float, deg, right wing down +
constexpr const char* kPsi = "sim/flightmodel/position/psi";         // float, deg, true heading 0..360
constexpr const char* kP = "sim/flightmodel/position/P";             // float, deg/s, body roll rate
constexpr const char* kQ = "sim/flightmodel/position/Q";             // float, deg/s, body pitch rate
constexpr const char* kR = "sim/flightmodel/position/R";             // float, deg/s, body yaw rate
constexpr const char* kVelX = "tolvo/local/vel_vx";                  // float, m/s, east
constexpr const char* kVelY = "tolvo/local/vel_vy";                  // float, m/s, up
constexpr const char* kVelZ = "tolvo/local/vel_vz";                  // float, m/s, south
constexpr const char* kAccX = "tolvo/local/acc_ax";                  // float, m/s^2, east
constexpr const char* kAccY = "tolvo/local/acc_ay";                  // float, m/s^2, up
constexpr const char* kAccZ = "tolvo/local/acc_az";                  // float, m/s^2, south
constexpr const char* kQuaternion = "tolvo/attitude/q";              // float[4], w x y z, body -> NED
constexpr const char* kLatitude = "tolvo/position/latitude";         // double, deg
constexpr const char* kLongitude = "tolvo/position/longitude";       // double, deg
constexpr const char* kElevation = "tolvo/position/elevation";       // double, m above sea level
constexpr const char* kHeightAboveGround = "tolvo/position/agl_m";   // float, m

// Air data (written by the physics; no wind).
constexpr const char* kAirspeedA = "tolvo/air/airspeed_a_mps";       // float, m/s, true airspeed
constexpr const char* kAirspeedB = "tolvo/air/airspeed_b_kt";        // float, knots, indicated airspeed
constexpr const char* kAirDensity = "tolvo/air/density_kgm3";        // float, kg/m^3

// Engines and rotors (written by the plug-ins).
constexpr const char* kEngineCount = "tolvo/engine/count";           // int
constexpr const char* kThrottle = "tolvo/engine/throttle";           // float[8], ratio 0..1
constexpr const char* kEngineRunning = "tolvo/engine/running";       // float[8], 1 running, 0 failed
constexpr const char* kRotorSpeed = "tolvo/rotor/speed_rad";         // float[8], rad/s (multirotor input)
constexpr const char* kBladePitch = "sim/flightmodel/engine/POINT_pitch_deg_use";  // float[8], deg

// Control surfaces and aircraft-type specific commands (written by the plug-ins).
constexpr const char* kElevator = "tolvo/control/elevator";          // float, ratio -1..1
constexpr const char* kAileron = "tolvo/control/aileron";            // float, ratio -1..1
constexpr const char* kRudder = "tolvo/control/rudder";              // float, ratio -1..1
constexpr const char* kFlap6 = "tolvo/control/flap6";                // float, ratio
constexpr const char* kChannel5 = "tolvo/control/ch5";               // float[8]
constexpr const char* kArtStab = "sim/cockpit/switches/art_stab_on"; // int
constexpr const char* kYawDamper = "sim/cockpit/switches/yaw_damper_on";  // int
constexpr const char* kCyclicPitch = "tolvo/heli/cyclic_pitch";      // float, ratio
constexpr const char* kCyclicRoll = "tolvo/heli/cyclic_roll";        // float, ratio
constexpr const char* kVtolAux = "tolvo/vtol/aux";                   // float[8]
constexpr const char* kVtolServo = "tolvo/vtol/servo_deg";           // float[8], deg
constexpr const char* kTiltYaw = "tolvo/tilt/yaw_deg";               // float[8], deg
constexpr const char* kTiltPitch = "tolvo/tilt/pitch_deg";           // float[8], deg

// Screen (written by the host).
constexpr const char* kScreenWidth = "tolvo/screen/width_px";        // int
constexpr const char* kScreenHeight = "tolvo/screen/height_px";      // int

enum class Kind { Int, Float, Double, FloatArray };

struct Definition {
    const char* name;
    Kind kind;
    int size;  // entries of an array, 1 for scalars
};

constexpr Definition kAll[] = {
    {kLocalX, Kind::Double, 1},      {kLocalY, Kind::Double, 1},       {kLocalZ, Kind::Double, 1},
    {kTheta, Kind::Float, 1},        {kPhi, Kind::Float, 1},           {kPsi, Kind::Float, 1},
    {kP, Kind::Float, 1},            {kQ, Kind::Float, 1},             {kR, Kind::Float, 1},
    {kVelX, Kind::Float, 1},         {kVelY, Kind::Float, 1},          {kVelZ, Kind::Float, 1},
    {kAccX, Kind::Float, 1},         {kAccY, Kind::Float, 1},          {kAccZ, Kind::Float, 1},
    {kQuaternion, Kind::FloatArray, 4},
    {kLatitude, Kind::Double, 1},    {kLongitude, Kind::Double, 1},    {kElevation, Kind::Double, 1},
    {kHeightAboveGround, Kind::Float, 1},
    {kAirspeedA, Kind::Float, 1},    {kAirspeedB, Kind::Float, 1},     {kAirDensity, Kind::Float, 1},
    {kEngineCount, Kind::Int, 1},
    {kThrottle, Kind::FloatArray, 8}, {kEngineRunning, Kind::FloatArray, 8},
    {kRotorSpeed, Kind::FloatArray, 8}, {kBladePitch, Kind::FloatArray, 8},
    {kElevator, Kind::Float, 1},     {kAileron, Kind::Float, 1},       {kRudder, Kind::Float, 1},
    {kFlap6, Kind::Float, 1},        {kChannel5, Kind::FloatArray, 8},
    {kArtStab, Kind::Int, 1},        {kYawDamper, Kind::Int, 1},
    {kCyclicPitch, Kind::Float, 1},  {kCyclicRoll, Kind::Float, 1},
    {kVtolAux, Kind::FloatArray, 8}, {kVtolServo, Kind::FloatArray, 8},
    {kTiltYaw, Kind::FloatArray, 8}, {kTiltPitch, Kind::FloatArray, 8},
    {kScreenWidth, Kind::Int, 1},    {kScreenHeight, Kind::Int, 1},
};

} // namespace DataRefNames
} // namespace simhost
