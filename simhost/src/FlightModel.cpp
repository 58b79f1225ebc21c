/*
 * Moves the aircraft by one time step: position, velocity, body rates and attitude come out of the
 * data references, the forces and torques of four rotors are integrated, and the result goes back.
 * The model itself keeps just its kind and parameters between frames. Step works in
 * north-east-down axes while the store has x east, y up, z south, so vectors are reordered and
 * sign-flipped on the way in and out. Step and Initialise end in WriteDerived, which reads the
 * store again to recompute angles, geographic position and air data.
 */
#include "FlightModel.h"

#include <algorithm>
#include <cmath>

namespace simhost {
namespace N = DataRefNames;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kKnot = 0.514444;
constexpr double kSeaLevelDensity = 1.225;

struct Vec
{
    double x, y, z;
};
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y, s * a.z};
}
Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

struct Quat
{
    double w, x, y, z;
};
Quat Multiply(Quat a, Quat b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
Quat Normalised(Quat q)
{
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A quaternion too short to scale, such as four zeros, becomes the identity: level and heading
    // north.
    if (n < 1e-12)
        return {1, 0, 0, 0};
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}
// Body vector to north-east-down.
Vec Rotate(Quat q, Vec v)
{
    const Quat p = Multiply(Multiply(q, {0, v.x, v.y, v.z}), {q.w, -q.x, -q.y, -q.z});
    return {p.x, p.y, p.z};
}
Quat FromHeading(double psi)
{
    return {std::cos(psi / 2), 0, 0, std::sin(psi / 2)};
}

// International standard atmosphere below 11 km.
double Density(double elevation)
{
    // Above 11000 m the density stays at its value there, about 0.364 kg/m^3, and the clamp keeps
    // the base of the power positive.
    const double h = std::min(std::max(elevation, -500.0), 11000.0);
    return kSeaLevelDensity * std::pow(1.0 - 2.25577e-5 * h, 4.2559);
}

Quat ReadQuaternion(const DataRefStore& refs)
{
    return Normalised({refs.Entry(N::kQuaternion, 0), refs.Entry(N::kQuaternion, 1),
                       refs.Entry(N::kQuaternion, 2), refs.Entry(N::kQuaternion, 3)});
}

void WriteQuaternion(DataRefStore& refs, Quat q)
{
    refs.SetEntry(N::kQuaternion, 0, static_cast<float>(q.w));
    refs.SetEntry(N::kQuaternion, 1, static_cast<float>(q.x));
    refs.SetEntry(N::kQuaternion, 2, static_cast<float>(q.y));
    refs.SetEntry(N::kQuaternion, 3, static_cast<float>(q.z));
}
}  // namespace

double FlightModel::HoverSpeed() const
{
    const Parameters& p = m_parameters;
    // Solves 4 k w^2 = m g for w; the default parameters give about 429 rad/s.
    return std::sqrt(p.mass * p.gravity / (kRotorCount * p.thrustCoefficient));
}

void FlightModel::Initialise(DataRefStore& refs, const Geodesy& geodesy) const
{
    refs.SetScalar(N::kEngineCount, m_kind == Kind::Multirotor ? kRotorCount : 1);
    WriteDerived(refs, geodesy);
}

void FlightModel::Step(DataRefStore& refs, const Geodesy& geodesy, double dt) const
{
    // A zero dt would divide by zero further down. The derived values are still refreshed, so a
    // position written from outside shows up in latitude and longitude.
    if (m_kind != Kind::Multirotor || dt <= 0.0) {
        WriteDerived(refs, geodesy);
        return;
    }
    const Parameters& p = m_parameters;

    // North-east-down state from the local frame (x east, y up, z south).
    Vec position{-refs.Scalar(N::kLocalZ), refs.Scalar(N::kLocalX), -refs.Scalar(N::kLocalY)};
    const Vec velocity{-refs.Scalar(N::kVelZ), refs.Scalar(N::kVelX), -refs.Scalar(N::kVelY)};
    Vec rates{refs.Scalar(N::kP) * kDeg, refs.Scalar(N::kQ) * kDeg, refs.Scalar(N::kR) * kDeg};
    Quat q = ReadQuaternion(refs);

    // Quad X: 0 front-right CCW, 1 rear-left CCW, 2 front-left CW, 3 rear-right CW.
    const double d = p.armLength / std::sqrt(2.0);
    // Per rotor: sign of the arm forward, sign of the arm to the right, sign of the yaw torque.
    static const double kLayout[kRotorCount][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};
    double thrust = 0.0;
    Vec torque{0, 0, 0};
    for (int i = 0; i < kRotorCount; ++i) {
        // Squaring would turn a negative speed into lift, so it counts as stopped.
        const double omega = std::max(0.0, static_cast<double>(refs.Entry(N::kRotorSpeed, i)));
        const double t = p.thrustCoefficient * omega * omega;
        thrust += t;
        // Thrust pushes up, so a rotor on the right rolls the body left and one in front pitches
        // the nose up.
        torque.x += -kLayout[i][1] * d * t;
        torque.y += kLayout[i][0] * d * t;
        // A rotor spinning anticlockwise seen from above turns the body clockwise (nose right).
        torque.z += kLayout[i][2] * p.torqueCoefficient * omega * omega;
    }

    // Only the thrust is in body axes and needs rotating; gravity and drag are already in earth
    // axes.
    const Vec force = Rotate(q, {0, 0, -thrust}) + Vec{0, 0, p.mass * p.gravity} - p.linearDrag * velocity;
    const Vec acceleration = (1.0 / p.mass) * force;
    // Semi-implicit Euler: the position moves with the new velocity. Falling from rest for 0.02 s
    // gives 0.196 m/s and 3.9 mm.
    Vec newVelocity = velocity + dt * acceleration;
    position = position + dt * newVelocity;

    const Vec inertiaRates{p.inertia[0] * rates.x, p.inertia[1] * rates.y, p.inertia[2] * rates.z};
    const Vec moment = torque - Cross(rates, inertiaRates) - p.angularDrag * rates;
    rates = rates + dt * Vec{moment.x / p.inertia[0], moment.y / p.inertia[1], moment.z / p.inertia[2]};
    // Half of q times the body rates is the derivative of q. The added step changes its length,
    // hence the normalising.
    const Quat spin = Multiply(q, {0, rates.x, rates.y, rates.z});
    q = Normalised(
        {q.w + 0.5 * dt * spin.w, q.x + 0.5 * dt * spin.x, q.y + 0.5 * dt * spin.y, q.z + 0.5 * dt * spin.z});

    // Ground at local y = 0: the aircraft rests level on it, keeping its heading.
    if (position.z >= 0.0) {
        position.z = 0.0;
        // Down is positive. An aircraft already rising from below the surface is only lifted to it
        // and keeps its velocity and attitude.
        if (newVelocity.z >= 0.0) {
            newVelocity = {0, 0, 0};
            rates = {0, 0, 0};
            const double psi = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
            q = FromHeading(psi);
        }
    }
    // Taken from the actual change in velocity, so an aircraft resting on the ground reports zero
    // and not gravity.
    const Vec realAcceleration = (1.0 / dt) * (newVelocity - velocity);

    refs.SetScalar(N::kLocalX, position.y);
    refs.SetScalar(N::kLocalY, -position.z);
    refs.SetScalar(N::kLocalZ, -position.x);
    refs.SetScalar(N::kVelX, newVelocity.y);
    refs.SetScalar(N::kVelY, -newVelocity.z);
    refs.SetScalar(N::kVelZ, -newVelocity.x);
    refs.SetScalar(N::kAccX, realAcceleration.y);
    refs.SetScalar(N::kAccY, -realAcceleration.z);
    refs.SetScalar(N::kAccZ, -realAcceleration.x);
    refs.SetScalar(N::kP, rates.x / kDeg);
    refs.SetScalar(N::kQ, rates.y / kDeg);
    refs.SetScalar(N::kR, rates.z / kDeg);
    WriteQuaternion(refs, q);
    WriteDerived(refs, geodesy);
}

void FlightModel::WriteDerived(DataRefStore& refs, const Geodesy& geodesy) const
{
    const Quat q = ReadQuaternion(refs);
    const double phi = std::atan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
    // Rounding can push the argument just past 1, where asin gives NaN.
    const double theta = std::asin(std::max(-1.0, std::min(1.0, 2 * (q.w * q.y - q.z * q.x))));
    double psi = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) / kDeg;
    if (psi < 0)
        psi += 360.0;
    refs.SetScalar(N::kTheta, theta / kDeg);
    refs.SetScalar(N::kPhi, phi / kDeg);
    refs.SetScalar(N::kPsi, psi);

    const double x = refs.Scalar(N::kLocalX), y = refs.Scalar(N::kLocalY), z = refs.Scalar(N::kLocalZ);
    double latitude = 0, longitude = 0, elevation = 0;
    geodesy.LocalToWorld(x, y, z, &latitude, &longitude, &elevation);
    refs.SetScalar(N::kLatitude, latitude);
    refs.SetScalar(N::kLongitude, longitude);
    refs.SetScalar(N::kElevation, elevation);
    refs.SetScalar(N::kHeightAboveGround, y);

    const double speed = Length({refs.Scalar(N::kVelX), refs.Scalar(N::kVelY), refs.Scalar(N::kVelZ)});
    const double density = Density(elevation);
    refs.SetScalar(N::kAirspeedA, speed);
    // Scaled by the root of the density ratio and given in knots: 10 m/s at sea level is 19.4.
    refs.SetScalar(N::kAirspeedB, speed * std::sqrt(density / kSeaLevelDensity) / kKnot);
    refs.SetScalar(N::kAirDensity, density);
}

}  // namespace simhost
