/*
 * Holds what the aircraft types share: it reads the simulator's flight state into a sensor block
 * and turns command and switch bytes into data-reference writes. bind has to run first, because it
 * stores the simulator access and looks up the references that readSample uses. The switch bytes
 * kept by takeSwitches are the shared state: the fault tests read them, so motor speeds, mixture
 * and GPS bytes follow the block taken last. Rotor speeds are rad/s on the simulator side and RPM
 * on the link side.
 */
#include "AircraftModel.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "FlightDataRefs.h"
#include "RotorFilters.h"
#include "SensorBlockEncoder.h"

namespace vkflight {

void AircraftModel::bind(SimAccess& sim)
{
    sim_ = &sim;
    // The values fill SensorRefs by position, so their order must match its member list; as they
    // share one type, a swapped pair would still compile.
    sensors_ = SensorRefs{
        find(refs::kTheta),      find(refs::kPhi),       find(refs::kPsi),       find(refs::kRateP),
        find(refs::kRateQ),      find(refs::kRateR),     find(refs::kVelX),      find(refs::kVelY),
        find(refs::kVelZ),       find(refs::kAccX),      find(refs::kAccY),      find(refs::kAccZ),
        find(refs::kQuaternion), find(refs::kLatitude),  find(refs::kLongitude), find(refs::kElevation),
        find(refs::kAirspeedA),  find(refs::kAirspeedB), find(refs::kDensity)};
}

SensorSample AircraftModel::readSample() const
{
    SensorSample s;
    SimAccess& a = *sim_;
    const SensorRefs& r = sensors_;
    s.theta = a.getFloat(r.theta);
    s.phi = a.getFloat(r.phi);
    s.psi = a.getFloat(r.psi);
    s.p = a.getFloat(r.p);
    s.q = a.getFloat(r.q);
    s.r = a.getFloat(r.r);
    s.vx = a.getFloat(r.vx);
    s.vy = a.getFloat(r.vy);
    s.vz = a.getFloat(r.vz);
    s.ax = a.getFloat(r.ax);
    s.ay = a.getFloat(r.ay);
    s.az = a.getFloat(r.az);
    // Zeroed first, so a component the read leaves unfilled is 0 and not indeterminate.
    float q[4] = {0, 0, 0, 0};
    a.getFloats(r.quat, q, 0, 4);
    std::memcpy(s.quat, q, sizeof q);
    s.latitude = a.getDouble(r.lat);
    s.longitude = a.getDouble(r.lon);
    s.elevation = a.getDouble(r.elev);
    s.airspeedA = a.getFloat(r.airA);
    s.airspeedBKnots = a.getFloat(r.airB);
    s.density = a.getFloat(r.density);
    return s;
}

void AircraftModel::fillSensorBlock(uint8_t* block)
{
    // Before bind there is nothing to read, and the caller's block stays as it was.
    if (!sim_)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SensorBlockEncoder::encode(readSample(), local, gpsFault(), block);
}

void AircraftModel::applySwitches(const uint8_t* switches)
{
    takeSwitches(switches);
}

void AircraftModel::takeSwitches(const uint8_t* switches)
{
    // Copies the full array, so the caller must pass at least wire::sw::kSize bytes.
    std::memcpy(switches_, switches, sizeof switches_);
}

void AircraftModel::rotorWordsChecked(SimAccess::Ref ref, uint16_t* speeds, int first, int count)
{
    // The buffer limits count to kRotorWords.
    float v[wire::kRotorWords] = {};
    sim().getFloats(ref, v, first, count);
    for (int i = 0; i < count; ++i) {
        const float rpm = v[i] * kRadPerSecToRpm;
        // The fraction is dropped, so 100 rad/s, about 954.9 RPM, is stored as 954. A NaN fails
        // both comparisons and gives 0, as a negative speed does.
        speeds[i] = (rpm > 0.0f && rpm < 65535.0f) ? uint16_t(rpm) : 0;
    }
}

// Out-of-range speeds wrap here: 70000 RPM becomes 4464 and -1 becomes 65535. Non-finite values
// and magnitudes from 1e15 up give 0.
void AircraftModel::rotorWordsTruncated(SimAccess::Ref ref, uint16_t* speeds)
{
    float v[wire::kRotorWords] = {};
    sim().getFloats(ref, v, 0, int(wire::kRotorWords));
    for (size_t i = 0; i < wire::kRotorWords; ++i) {
        const double rpm = double(v[i]) * kRadPerSecToRpm;
        // Keeps the low 16 bits as a plain narrowing would, without undefined conversion.
        speeds[i] = std::isfinite(rpm) && std::fabs(rpm) < 1e15 ? uint16_t(int64_t(rpm)) : 0;
    }
}

void AircraftModel::writeFloats(SimAccess::Ref ref, const float* values, int first, int count)
{
    if (!ref)
        return;
    // With 8 entries, first 6 and count 4, only 2 values are written; a first at or past the end
    // writes none.
    const int size = entries(ref);
    if (count > size - first)
        count = size - first;
    if (count > 0)
        sim().setFloats(ref, values, first, count);
}

void AircraftModel::zero(SimAccess::Ref ref, int first, int count)
{
    const float zeros[wire::kRotorWords] = {};
    writeFloats(ref, zeros, first, count);
}

void AircraftModel::applyEngineFault(SimAccess::Ref mixture)
{
    if (engineFault()) {
        engage(OverrideSwitches::Mixture);
        zero(mixture, 0, 1);
    } else {
        // Runs on each call without a fault, which hands the mixture back once the fault clears;
        // no earlier mixture value is written back.
        release(OverrideSwitches::Mixture);
    }
}

void AircraftModel::stopFaultyMotors(SimAccess::Ref rotor, int motors)
{
    // Motors count from 1 and array entries from 0, so motor 3 clears entry 2.
    for (int m = 1; m <= motors; ++m)
        if (motorFault(m))
            zero(rotor, m - 1, 1);
}

void AircraftModel::liftSpeeds(const uint8_t* block, int motors, float* out) const
{
    for (int i = 0; i < motors; ++i) {
        // Pulses are consecutive 16-bit words, so the fourth motor's is 6 bytes past kMotorPulse.
        const int rpm = pulseToRpm(type(), pulse(block, wire::cmd::kMotorPulse + 2 * size_t(i)));
        out[i] = motorFault(i + 1) ? 0.0f : float(rpm) * kRpmToRadPerSec;
    }
}

float AircraftModel::pusherSpeed(const uint8_t* block) const
{
    constexpr float kPusherFullRpm = 7000.0f;
    // A raw channel value of 500 is the ratio 0.5, hence 3500 RPM or about 366.5 rad/s.
    return engineFault() ? 0.0f : ratio(block, wire::cmd::kChannel4) * kPusherFullRpm * kRpmToRadPerSec;
}

AircraftModel::Surfaces AircraftModel::findSurfaces()
{
    return Surfaces{find(refs::kSurface1), find(refs::kSurface2), find(refs::kSurface3)};
}

void AircraftModel::setSurfaces(const Surfaces& s, const uint8_t* block)
{
    engage(OverrideSwitches::Pitch);
    engage(OverrideSwitches::Roll);
    engage(OverrideSwitches::Heading);
    sim().setFloat(s.s1, ratio(block, wire::cmd::kChannel1));
    sim().setFloat(s.s2, ratio(block, wire::cmd::kChannel2));
    sim().setFloat(s.s3, ratio(block, wire::cmd::kChannel3));
}

}  // namespace vkflight
