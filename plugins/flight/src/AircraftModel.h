#pragma once
#include <cstddef>
#include <cstdint>

#include "FlightWire.h"
#include "ScrambledName.h"
#include "SensorSample.h"
#include "SimAccess.h"

namespace vkflight {

// One aircraft type's way of applying commands and switches and reporting its
// rotors. The sensor block is common to all types.
class AircraftModel {
public:
  explicit AircraftModel(int type) : type_(type) {}
  virtual ~AircraftModel() = default;
  int type() const { return type_; }

  virtual void bind(SimAccess& sim);
  virtual void fillSensorBlock(uint8_t* block);
  virtual void applySwitches(const uint8_t* switches);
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
  template <size_t N>
  SimAccess::Ref find(const ScrambledName<N>& name) {
    return withName(name, [this](const char* plain) { return sim_->find(plain); });
  }
  SimAccess& sim() { return *sim_; }
  // Rotor-speed float array (rad/s) to RPM words: types whose rule drops
  // values outside (0, 65535), and types that truncate to 16 bits.
  void rotorWordsChecked(SimAccess::Ref ref, uint16_t* speeds, int first, int count, int wordAt);
  void rotorWordsTruncated(SimAccess::Ref ref, uint16_t* speeds);

  uint8_t switches_[wire::sw::kSize] = {};

private:
  int type_;
  SimAccess* sim_ = nullptr;
  struct SensorRefs {
    SimAccess::Ref theta, phi, psi, p, q, r, vx, vy, vz, ax, ay, az, quat, lat, lon, elev, airA, airB, density;
  } sensors_{};
};

}  // namespace vkflight
