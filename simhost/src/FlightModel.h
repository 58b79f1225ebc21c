#pragma once
#include "DataRefStore.h"
#include "Geodesy.h"

namespace simhost {

// Moves the aircraft once per frame. The state lives in the data references
// (so a test may write position, velocity, quaternion or rates between frames);
// Step reads it, integrates and writes every derived value back consistently.
class FlightModel
{
public:
    enum class Kind { Multirotor, CommandStore };

    struct Parameters
    {
        double mass = 1.5;                       // kg
        double gravity = 9.80665;                // m/s^2
        double armLength = 0.25;                 // m, centre to rotor
        double thrustCoefficient = 2.0e-5;       // N per (rad/s)^2
        double torqueCoefficient = 3.0e-7;       // N m per (rad/s)^2
        double inertia[3] = {0.02, 0.02, 0.04};  // kg m^2
        double linearDrag = 0.25;                // N per m/s
        double angularDrag = 0.005;              // N m per rad/s
    };
    static constexpr int kRotorCount = 4;

    explicit FlightModel(Kind kind = Kind::Multirotor)
        : m_kind(kind)
    {
    }

    void SetKind(Kind kind) { m_kind = kind; }
    Kind GetKind() const { return m_kind; }
    const Parameters& GetParameters() const { return m_parameters; }

    // Rotor speed giving exactly the aircraft's weight in thrust, rad/s.
    double HoverSpeed() const;

    // Writes the initial derived values (engine count, air data, position).
    void Initialise(DataRefStore& refs, const Geodesy& geodesy) const;
    void Step(DataRefStore& refs, const Geodesy& geodesy, double dt) const;

private:
    void WriteDerived(DataRefStore& refs, const Geodesy& geodesy) const;

    Kind m_kind;
    Parameters m_parameters;
};

}  // namespace simhost
