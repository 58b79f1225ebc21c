#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/FlightItems.h"
#include "OverrideSwitches.h"
#include "ScrambledName.h"
#include "SensorSample.h"
#include "SimAccess.h"

namespace vkflight {

// One aircraft type's way of applying commands and switches and reporting its
// rotors. The sensor block is common to all types.
class AircraftModel
{
public:
    explicit AircraftModel(int type)
        : type_(type)
    {
    }
    virtual ~AircraftModel() = default;
    int type() const { return type_; }

    virtual void bind(SimAccess& sim);
    // The switches this handler sets while it drives the aircraft (none in bare tests).
    void useOverrides(OverrideSwitches* overrides) { overrides_ = overrides; }
    virtual void fillSensorBlock(uint8_t* block);
    virtual void applySwitches(const uint8_t* switches);
    // Keeps the switch block for the sensor block's GPS bytes, without a type's own fault handling.
    void takeSwitches(const uint8_t* switches);
    virtual void fillRotorBlock(uint16_t* speeds) { (void)speeds; }
    virtual void applyCommands(const uint8_t* block) { (void)block; }
    virtual void applySmoothing(const uint8_t* window) { (void)window; }
    virtual void applyCommand04(const uint8_t* bytes) { (void)bytes; }
    virtual void release() {}

    SensorSample readSample() const;
    bool gpsFault() const { return switches_[wire::sw::kGps] != 0; }
    bool engineFault() const { return switches_[wire::sw::kEngine] != 0; }
    bool rudderFault() const { return switches_[wire::sw::kRudder] != 0; }
    bool motorFault(int motor) const { return switches_[wire::sw::kMotorBase + motor] != 0; }

    static float ratio(const uint8_t* block, size_t offset) { return le::readI16(block + offset) * 0.001f; }
    static uint16_t pulse(const uint8_t* block, size_t offset) { return le::readU16(block + offset); }

protected:
    template <size_t N> SimAccess::Ref find(const ScrambledName<N>& name)
    {
        return withName(name, [this](const char* plain) { return sim_->find(plain); });
    }
    SimAccess& sim() { return *sim_; }
    void engage(OverrideSwitches::Switch s)
    {
        if (overrides_)
            overrides_->engage(s);
    }
    void release(OverrideSwitches::Switch s)
    {
        if (overrides_)
            overrides_->release(s);
    }
    // Entries of a float array as the simulator reports them (8 in X-Plane 11, 16 in 12).
    int entries(SimAccess::Ref ref) { return sim().getFloats(ref, nullptr, 0, 0); }
    // Writes count entries from first, cut to the array's size.
    void writeFloats(SimAccess::Ref ref, const float* values, int first, int count);
    // The fixed-wing types' engine fault: mixture of engine 1 at cut-off while
    // the fault is active (its override only then).
    void applyEngineFault(SimAccess::Ref mixture);
    // Rotor-speed float array (rad/s) to RPM words: types whose rule drops
    // values outside (0, 65535), which write entries first.. to words 0..,
    // and types that truncate to 16 bits.
    void rotorWordsChecked(SimAccess::Ref ref, uint16_t* speeds, int first, int count);
    void rotorWordsTruncated(SimAccess::Ref ref, uint16_t* speeds);

    // Writes 0 to `count` entries of a float array from `first`, in one call.
    void zero(SimAccess::Ref ref, int first, int count);
    // Stops the rotor entry of each faulty motor among 1..motors.
    void stopFaultyMotors(SimAccess::Ref rotor, int motors);
    // Speeds (rad/s) from the motor pulses of a command block; faulty motors 0.
    void liftSpeeds(const uint8_t* block, int motors, float* out) const;
    // The pusher of the lift-and-pusher types: channel 4 of its full speed, 0 on an engine fault.
    float pusherSpeed(const uint8_t* block) const;
    static constexpr int kLiftMotors = 4;
    static constexpr int kPusherEntry = 4;

    // Control surfaces 1..3, driven by channels 1..3 through the yoke ratios.
    struct Surfaces
    {
        SimAccess::Ref s1 = nullptr, s2 = nullptr, s3 = nullptr;
    };
    Surfaces findSurfaces();
    void setSurfaces(const Surfaces& s, const uint8_t* block);

    uint8_t switches_[wire::sw::kSize] = {};

private:
    int type_;
    SimAccess* sim_ = nullptr;
    OverrideSwitches* overrides_ = nullptr;
    struct SensorRefs
    {
        SimAccess::Ref theta, phi, psi, p, q, r, vx, vy, vz, ax, ay, az, quat, lat, lon, elev, airA, airB,
            density;
    } sensors_{};
};

}  // namespace vkflight
