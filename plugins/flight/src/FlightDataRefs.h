#pragma once
// Data-reference names used by the flight logic, held scrambled.
#include <simhost/DataRefNames.h>

#include "ScrambledName.h"

namespace vkflight::refs {

namespace n = simhost::DataRefNames;

VKF_SCRAMBLED(kTheta, n::kTheta)
VKF_SCRAMBLED(kPhi, n::kPhi)
VKF_SCRAMBLED(kPsi, n::kPsi)
VKF_SCRAMBLED(kRateP, n::kP)
VKF_SCRAMBLED(kRateQ, n::kQ)
VKF_SCRAMBLED(kRateR, n::kR)
VKF_SCRAMBLED(kVelX, n::kVelX)
VKF_SCRAMBLED(kVelY, n::kVelY)
VKF_SCRAMBLED(kVelZ, n::kVelZ)
VKF_SCRAMBLED(kAccX, n::kAccX)
VKF_SCRAMBLED(kAccY, n::kAccY)
VKF_SCRAMBLED(kAccZ, n::kAccZ)
VKF_SCRAMBLED(kQuaternion, n::kQuaternion)
VKF_SCRAMBLED(kLatitude, n::kLatitude)
VKF_SCRAMBLED(kLongitude, n::kLongitude)
VKF_SCRAMBLED(kElevation, n::kElevation)
VKF_SCRAMBLED(kAirspeedA, n::kAirspeedA)
VKF_SCRAMBLED(kAirspeedB, n::kAirspeedB)
VKF_SCRAMBLED(kDensity, n::kAirDensity)

VKF_SCRAMBLED(kEngineCount, n::kEngineCount)
VKF_SCRAMBLED(kThrottle, n::kThrottle)
VKF_SCRAMBLED(kEngineRunning, n::kEngineRunning)
VKF_SCRAMBLED(kRotorSpeed, n::kRotorSpeed)
VKF_SCRAMBLED(kSurface1, n::kElevator)
VKF_SCRAMBLED(kSurface2, n::kAileron)
VKF_SCRAMBLED(kSurface3, n::kRudder)
VKF_SCRAMBLED(kChannel5, n::kChannel5)
VKF_SCRAMBLED(kChannel6, n::kFlap6)

VKF_SCRAMBLED(kArtStab, n::kArtStab)
VKF_SCRAMBLED(kYawDamper, n::kYawDamper)
VKF_SCRAMBLED(kBladePitch, n::kBladePitch)
VKF_SCRAMBLED(kHeliPitch, n::kCyclicPitch)
VKF_SCRAMBLED(kHeliRoll, n::kCyclicRoll)

VKF_SCRAMBLED(kVtolAux, n::kVtolAux)
VKF_SCRAMBLED(kVtolServo, n::kVtolServo)
VKF_SCRAMBLED(kTiltYaw, n::kTiltYaw)
VKF_SCRAMBLED(kTiltPitch, n::kTiltPitch)

VKF_SCRAMBLED(kScreenWidth, n::kScreenWidth)
VKF_SCRAMBLED(kScreenHeight, n::kScreenHeight)

}  // namespace vkflight::refs
