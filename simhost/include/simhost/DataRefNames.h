#pragma once
// The data references simhost holds: the simulator's published names (from
// the plug-ins' own declarations) with their published types, sizes and
// writability. Local frame: x east, y up, z south, metres around the host's
// reference point; attitudes in degrees; the quaternion (w, x, y, z) turns the
// north-east-down frame into the body frame (x forward, y right, z down),
// built from psi, theta, phi in that order.
#include "xplm/DataAccess.h"
#include "xplm/DataRefs.h"

namespace simhost {
namespace DataRefNames {

namespace d = xplm::dataref;

// Position and attitude (written by the physics each frame).
constexpr const char* kLocalX = d::kLocalX;
constexpr const char* kLocalY = d::kLocalY;
constexpr const char* kLocalZ = d::kLocalZ;
constexpr const char* kTheta = d::kTheta;
constexpr const char* kPhi = d::kPhi;
constexpr const char* kPsi = d::kPsi;
constexpr const char* kP = d::kRateP;
constexpr const char* kQ = d::kRateQ;
constexpr const char* kR = d::kRateR;
constexpr const char* kVelX = d::kVelX;
constexpr const char* kVelY = d::kVelY;
constexpr const char* kVelZ = d::kVelZ;
constexpr const char* kAccX = d::kAccX;
constexpr const char* kAccY = d::kAccY;
constexpr const char* kAccZ = d::kAccZ;
constexpr const char* kQuaternion = d::kQuaternion;
constexpr const char* kLatitude = d::kLatitude;
constexpr const char* kLongitude = d::kLongitude;
constexpr const char* kElevation = d::kElevation;
constexpr const char* kHeightAboveGround = d::kHeightAboveGround;

// Air data (written by the physics; no wind).
constexpr const char* kAirspeedA = d::kTrueAirspeed;
constexpr const char* kAirspeedB = d::kIndicatedAirspeed;
constexpr const char* kAirDensity = d::kAirDensity;

// Engines and rotors.
constexpr const char* kEngineCount = d::kEngineCount;
constexpr const char* kThrottleUser = d::kThrottleUser;
constexpr const char* kThrottle = d::kThrottleUsed;        // what the engines use
constexpr const char* kEngineRunning = d::kEngineRunning;  // int array
constexpr const char* kMixture = d::kMixture;
constexpr const char* kRotorSpeed = d::kPropSpeed;  // the multirotor flies from entries 0..3
constexpr const char* kBladePitchUser = d::kPropPitchUser;
constexpr const char* kBladePitch = d::kPropPitchUsed;

// Controls.
constexpr const char* kElevator = d::kYokePitch;
constexpr const char* kAileron = d::kYokeRoll;
constexpr const char* kRudder = d::kYokeHeading;
constexpr const char* kCyclicPitch = d::kYokePitch;
constexpr const char* kCyclicRoll = d::kYokeRoll;
constexpr const char* kFlap6 = d::kFlapRequest;
// Not a published name: the host holds it only when a test publishes it (SimHost::PublishDataRef).
constexpr const char* kChannel5 = xplm::kitref::kChannel5;
constexpr const char* kArtStab = d::kArtStab;
constexpr const char* kYawDamper = d::kYawDamper;
constexpr const char* kVtolAux = d::kSideCant;
constexpr const char* kVtolServo = d::kVertCant;
constexpr const char* kTiltYaw = d::kSideCant;
constexpr const char* kTiltPitch = d::kVertCant;

constexpr const char* kOverrideThrottles = d::kOverrideThrottles;
constexpr const char* kOverrideMixture = d::kOverrideMixture;
constexpr const char* kOverridePropPitch = d::kOverridePropPitch;
constexpr const char* kOverrideJoystick = d::kOverrideJoystick;
constexpr const char* kOverridePitch = d::kOverridePitch;
constexpr const char* kOverrideRoll = d::kOverrideRoll;
constexpr const char* kOverrideHeading = d::kOverrideHeading;

// Screen, view and time (written by the host).
constexpr const char* kScreenWidth = d::kWindowWidth;
constexpr const char* kScreenHeight = d::kWindowHeight;
constexpr const char* kRunningTime = d::kRunningTime;
constexpr const char* kViewX = d::kViewX;  // the rendered frame's camera
constexpr const char* kViewY = d::kViewY;
constexpr const char* kViewZ = d::kViewZ;
constexpr const char* kFieldOfView = d::kFieldOfView;  // the user's setting; the host renders with it
constexpr const char* kModernDriver = d::kModernDriver;
constexpr const char* kReverseFloatZ = d::kReverseFloatZ;
constexpr double kDefaultFieldOfView = 60.0;

// Entries of the per-engine arrays: 8 in X-Plane 11, 16 in 12.
constexpr int kEngineArray = -1;
constexpr int kEngineSlotsBefore12 = 8;
constexpr int kEngineSlotsFrom12 = 16;
constexpr int kVersion12 = 12000;

constexpr int kInt = xplmType_Int;
constexpr int kFloat = xplmType_Float;
constexpr int kDouble = xplmType_Double;
constexpr int kFloats = xplmType_FloatArray;
constexpr int kInts = xplmType_IntArray;

struct Definition
{
    const char* name;
    int types;  // XPLMDataTypeID bits
    int size;   // array entries, kEngineArray, 1 for scalars
    bool writable;
};

constexpr Definition kAll[] = {
    {kLocalX, kDouble | kFloat, 1, true},
    {kLocalY, kDouble | kFloat, 1, true},
    {kLocalZ, kDouble | kFloat, 1, true},
    {kTheta, kFloat, 1, true},
    {kPhi, kFloat, 1, true},
    {kPsi, kFloat, 1, true},
    {kP, kFloat, 1, true},
    {kQ, kFloat, 1, true},
    {kR, kFloat, 1, true},
    {kVelX, kFloat, 1, true},
    {kVelY, kFloat, 1, true},
    {kVelZ, kFloat, 1, true},
    {kAccX, kFloat, 1, true},
    {kAccY, kFloat, 1, true},
    {kAccZ, kFloat, 1, true},
    {kQuaternion, kFloats, 4, true},
    {kLatitude, kDouble | kFloat, 1, false},
    {kLongitude, kDouble | kFloat, 1, false},
    {kElevation, kDouble | kFloat, 1, false},
    {kHeightAboveGround, kFloat, 1, false},
    {kAirspeedA, kFloat, 1, false},
    {kAirspeedB, kFloat, 1, true},
    {kAirDensity, kFloat, 1, false},
    {kEngineCount, kInt, 1, true},
    {kThrottleUser, kFloats, kEngineArray, true},
    {kThrottle, kFloats, kEngineArray, true},
    {kEngineRunning, kInts, kEngineArray, true},
    {kMixture, kFloats, kEngineArray, true},
    {kRotorSpeed, kFloats, kEngineArray, true},
    {kBladePitchUser, kFloats, kEngineArray, true},
    {kBladePitch, kFloats, kEngineArray, true},
    {kElevator, kFloat, 1, true},
    {kAileron, kFloat, 1, true},
    {kRudder, kFloat, 1, true},
    {kFlap6, kFloat, 1, true},
    {kArtStab, kInt, 1, true},
    {kYawDamper, kInt, 1, true},
    {kVtolAux, kFloats, kEngineArray, true},
    {kVtolServo, kFloats, kEngineArray, true},
    {kOverrideThrottles, kInt, 1, true},
    {kOverrideMixture, kInt, 1, true},
    {kOverridePropPitch, kInt, 1, true},
    {kOverrideJoystick, kInt, 1, true},
    {kOverridePitch, kInt, 1, true},
    {kOverrideRoll, kInt, 1, true},
    {kOverrideHeading, kInt, 1, true},
    {kScreenWidth, kInt, 1, false},
    {kScreenHeight, kInt, 1, false},
    {kRunningTime, kFloat, 1, true},
    {kViewX, kFloat, 1, false},
    {kViewY, kFloat, 1, false},
    {kViewZ, kFloat, 1, false},
    {kFieldOfView, kFloat, 1, true},
    {kModernDriver, kInt, 1, false},
    {kReverseFloatZ, kInt, 1, false},
};

// Values the simulator itself writes every frame unless a plug-in has set one
// of the override switches: the used value follows the user's (source, or the
// constant when the user has no such control here).
struct Overridden
{
    const char* target;
    const char* source;  // null: the constant
    float constant;
    const char* overrideA;
    const char* overrideB;  // null when one switch governs it
};

constexpr Overridden kOverridden[] = {
    {kThrottle, kThrottleUser, 0.0f, kOverrideThrottles, nullptr},
    {kMixture, nullptr, 1.0f, kOverrideMixture, nullptr},
    {kBladePitch, kBladePitchUser, 0.0f, kOverridePropPitch, nullptr},
    {kElevator, nullptr, 0.0f, kOverrideJoystick, kOverridePitch},
    {kAileron, nullptr, 0.0f, kOverrideJoystick, kOverrideRoll},
    {kRudder, nullptr, 0.0f, kOverrideJoystick, kOverrideHeading},
};

}  // namespace DataRefNames
}  // namespace simhost
