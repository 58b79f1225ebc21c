#pragma once
// Published data-reference names the plug-ins use, with the type each has in
// the simulator. "[n]" arrays have 8 entries in X-Plane 11 and 16 in 12: ask
// the simulator for the size (XPLMGetDatavf with a NULL buffer). "ro" marks
// read-only references. Plug-ins hold these names scrambled; only constant
// expressions may use them there.
namespace xplm {
namespace dataref {

// Attitude, rates, motion, position.
constexpr const char* kTheta = "sim/flightmodel/position/theta";    // float, deg, pitch up +
constexpr const char* kPhi = "sim/flightmodel/position/phi";        // float, deg, right wing down +
constexpr const char* kPsi = "sim/flightmodel/position/psi";        // float, deg, true heading
constexpr const char* kRateP = "sim/flightmodel/position/P";        // float, deg/s, body roll rate
constexpr const char* kRateQ = "sim/flightmodel/position/Q";        // float, deg/s, body pitch rate
constexpr const char* kRateR = "sim/flightmodel/position/R";        // float, deg/s, body yaw rate
constexpr const char* kVelX = "sim/flightmodel/position/local_vx";  // float, m/s, east
constexpr const char* kVelY = "sim/flightmodel/position/local_vy";  // float, m/s, up
constexpr const char* kVelZ = "sim/flightmodel/position/local_vz";  // float, m/s, south
constexpr const char* kAccX = "sim/flightmodel/position/local_ax";  // float, m/s^2
constexpr const char* kAccY = "sim/flightmodel/position/local_ay";  // float, m/s^2
constexpr const char* kAccZ = "sim/flightmodel/position/local_az";  // float, m/s^2
// float[4] w, x, y, z: the attitude from the local frame (taken as north-east-down,
// north = -z, east = +x, down = -y) to the body (x forward, y right, z down).
constexpr const char* kQuaternion = "sim/flightmodel/position/q";
constexpr const char* kLatitude = "sim/flightmodel/position/latitude";        // double, deg, ro
constexpr const char* kLongitude = "sim/flightmodel/position/longitude";      // double, deg, ro
constexpr const char* kElevation = "sim/flightmodel/position/elevation";      // double, m above sea level, ro
constexpr const char* kHeightAboveGround = "sim/flightmodel/position/y_agl";  // float, m, ro
constexpr const char* kLocalX = "sim/flightmodel/position/local_x";           // double (also float), m
constexpr const char* kLocalY = "sim/flightmodel/position/local_y";           // double (also float), m
constexpr const char* kLocalZ = "sim/flightmodel/position/local_z";           // double (also float), m
constexpr const char* kTrueAirspeed = "sim/flightmodel/position/true_airspeed";            // float, m/s, ro
constexpr const char* kIndicatedAirspeed = "sim/flightmodel/position/indicated_airspeed";  // float, knots
constexpr const char* kAirDensity = "sim/weather/rho";  // float, kg/m^3, ro

// Engines, rotors and controls.
constexpr const char* kEngineCount = "sim/aircraft/engine/acf_num_engines";  // int
constexpr const char* kThrottleUser = "sim/flightmodel/engine/ENGN_thro";    // float[n], ratio
constexpr const char* kThrottleUsed =
    "sim/flightmodel/engine/ENGN_thro_use";  // float[n]; needs kOverrideThrottles
constexpr const char* kEngineRunning = "sim/flightmodel/engine/ENGN_running";  // int[n], boolean
constexpr const char* kMixture =
    "sim/flightmodel/engine/ENGN_mixt";  // float[n], 0 cut-off; needs kOverrideMixture
constexpr const char* kPropSpeed = "sim/flightmodel/engine/POINT_tacrad";         // float[n], rad/s
constexpr const char* kPropPitchUser = "sim/flightmodel/engine/POINT_pitch_deg";  // float[n], deg
constexpr const char* kPropPitchUsed =
    "sim/flightmodel/engine/POINT_pitch_deg_use";                    // float[n]; needs kOverridePropPitch
constexpr const char* kYokePitch = "sim/joystick/yoke_pitch_ratio";  // float, -1..1; needs kOverridePitch
constexpr const char* kYokeRoll = "sim/joystick/yoke_roll_ratio";    // float, -1..1; needs kOverrideRoll
constexpr const char* kYokeHeading =
    "sim/joystick/yoke_heading_ratio";  // float, -1..1; needs kOverrideHeading
constexpr const char* kFlapRequest = "sim/flightmodel/controls/flaprqst";  // float, 0..1
constexpr const char* kArtStab = "sim/cockpit/switches/art_stab_on";       // int
constexpr const char* kYawDamper = "sim/cockpit/switches/yaw_damper_on";   // int
constexpr const char* kSideCant = "sim/aircraft/prop/acf_sidecant";        // float[n]
constexpr const char* kVertCant = "sim/aircraft/prop/acf_vertcant";        // float[n]

// Override switches: int, 1 = the plug-in's writes stick. Clear them when the
// plug-in stops driving, so the user gets the aircraft back.
constexpr const char* kOverrideThrottles = "sim/operation/override/override_throttles";
constexpr const char* kOverrideMixture = "sim/operation/override/override_mixture";
constexpr const char* kOverridePropPitch = "sim/operation/override/override_prop_pitch";
constexpr const char* kOverrideJoystick = "sim/operation/override/override_joystick";
constexpr const char* kOverridePitch = "sim/operation/override/override_joystick_pitch";
constexpr const char* kOverrideRoll = "sim/operation/override/override_joystick_roll";
constexpr const char* kOverrideHeading = "sim/operation/override/override_joystick_heading";

// Screen, view, time.
constexpr const char* kWindowWidth = "sim/graphics/view/window_width";    // int, px, ro
constexpr const char* kWindowHeight = "sim/graphics/view/window_height";  // int, px, ro
constexpr const char* kRunningTime = "sim/time/total_running_time_sec";   // float, s
constexpr const char* kViewX = "sim/graphics/view/view_x";  // float, m, camera (local frame), ro
constexpr const char* kViewY = "sim/graphics/view/view_y";  // float, m, ro
constexpr const char* kViewZ = "sim/graphics/view/view_z";  // float, m, ro
constexpr const char* kFieldOfView = "sim/graphics/view/field_of_view_deg";     // float, deg, horizontal
constexpr const char* kModernDriver = "sim/graphics/view/using_modern_driver";  // int, boolean, ro
constexpr const char* kReverseFloatZ = "sim/graphics/view/is_reverse_float_z";  // int, boolean, ro

}  // namespace dataref

// Names of the kit's own for roles the simulator publishes nothing for. In the
// real simulator they are not found: reads give 0 and writes do nothing.
namespace kitref {
// The fixed-wing's channel-5 value (x 0.02) goes to entry 0 of a float array
// that no published reference matches; float[8].
constexpr const char* kChannel5 = "tolvo/control/ch5";
}  // namespace kitref
}  // namespace xplm
