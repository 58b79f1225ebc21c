/*
 * Gives each data reference the flight logic uses a constant, so the handlers name a purpose and
 * not a simulator path. Code looks an entry up through withName, which passes the plain name to a
 * callback, and keeps the resulting reference. Several constants can stand for one reference, as
 * different aircraft types use it for different purposes.
 */
#pragma once
// Data-reference names used by the flight logic, held scrambled: the
// simulator's published names (xplm/DataRefs.h) and the one of ours.
#include "ScrambledName.h"
#include "xplm/DataRefs.h"

namespace vkflight::refs {

namespace d = xplm::dataref;

// The first argument is the constant used in code, the second the name it stands for. kSurface1
// and kHeliPitch both lead to the yoke pitch, and kVtolAux and kTiltYaw to the side cant, so
// writes through either constant reach the same value. kAirspeedA is true airspeed and kAirspeedB
// indicated airspeed; they are not interchangeable.
VKF_SCRAMBLED(kTheta, d::kTheta)
VKF_SCRAMBLED(kPhi, d::kPhi)
VKF_SCRAMBLED(kPsi, d::kPsi)
VKF_SCRAMBLED(kRateP, d::kRateP)
VKF_SCRAMBLED(kRateQ, d::kRateQ)
VKF_SCRAMBLED(kRateR, d::kRateR)
VKF_SCRAMBLED(kVelX, d::kVelX)
VKF_SCRAMBLED(kVelY, d::kVelY)
VKF_SCRAMBLED(kVelZ, d::kVelZ)
VKF_SCRAMBLED(kAccX, d::kAccX)
VKF_SCRAMBLED(kAccY, d::kAccY)
VKF_SCRAMBLED(kAccZ, d::kAccZ)
VKF_SCRAMBLED(kQuaternion, d::kQuaternion)
VKF_SCRAMBLED(kLatitude, d::kLatitude)
VKF_SCRAMBLED(kLongitude, d::kLongitude)
VKF_SCRAMBLED(kElevation, d::kElevation)
VKF_SCRAMBLED(kAirspeedA, d::kTrueAirspeed)
VKF_SCRAMBLED(kAirspeedB, d::kIndicatedAirspeed)
VKF_SCRAMBLED(kDensity, d::kAirDensity)

VKF_SCRAMBLED(kEngineCount, d::kEngineCount)
VKF_SCRAMBLED(kThrottle, d::kThrottleUsed)
VKF_SCRAMBLED(kMixture, d::kMixture)
VKF_SCRAMBLED(kRotorSpeed, d::kPropSpeed)
VKF_SCRAMBLED(kSurface1, d::kYokePitch)
VKF_SCRAMBLED(kSurface2, d::kYokeRoll)
VKF_SCRAMBLED(kSurface3, d::kYokeHeading)
// No published reference takes the channel-5 value: the name is ours.
VKF_SCRAMBLED(kChannel5, xplm::kitref::kChannel5)
VKF_SCRAMBLED(kChannel6, d::kFlapRequest)

VKF_SCRAMBLED(kArtStab, d::kArtStab)
VKF_SCRAMBLED(kYawDamper, d::kYawDamper)
VKF_SCRAMBLED(kBladePitch, d::kPropPitchUsed)
VKF_SCRAMBLED(kHeliPitch, d::kYokePitch)
VKF_SCRAMBLED(kHeliRoll, d::kYokeRoll)

VKF_SCRAMBLED(kVtolAux, d::kSideCant)
VKF_SCRAMBLED(kVtolServo, d::kVertCant)
VKF_SCRAMBLED(kTiltYaw, d::kSideCant)
VKF_SCRAMBLED(kTiltPitch, d::kVertCant)

VKF_SCRAMBLED(kOverrideThrottles, d::kOverrideThrottles)
VKF_SCRAMBLED(kOverrideMixture, d::kOverrideMixture)
VKF_SCRAMBLED(kOverridePropPitch, d::kOverridePropPitch)
VKF_SCRAMBLED(kOverridePitch, d::kOverridePitch)
VKF_SCRAMBLED(kOverrideRoll, d::kOverrideRoll)
VKF_SCRAMBLED(kOverrideHeading, d::kOverrideHeading)

VKF_SCRAMBLED(kScreenWidth, d::kWindowWidth)
VKF_SCRAMBLED(kScreenHeight, d::kWindowHeight)

}  // namespace vkflight::refs
