#pragma once
// Types shared by the plug-ins' SDK wrappers and the simulator's SDK layer.
// Everything here crosses a C boundary: plain structs, function pointers, ints.

extern "C" {

typedef void* VkDataRef;
typedef void* VkWindowId;
typedef void* VkHotKeyId;

// Called by the frame loop; the result is the next interval:
// > 0 seconds, < 0 frames (-1 = every frame), 0 = stop calling.
typedef float (*VkFlightLoopFn)(float sinceLastCall, int counter, void* ref);

struct VkCameraPosition {
    float x, y, z;          // local metres (x east, y up, z south)
    float pitch, heading, roll;  // degrees
    float zoom;             // 1 = normal field of view
};

// Called once per rendered frame while the plug-in controls the camera.
// position is null when the simulator has nothing to write into; losingControl
// is set on the last call after the simulator took control back. Return 1 to keep control.
typedef int (*VkCameraFn)(VkCameraPosition* position, int losingControl, void* ref);

// Called in its drawing phase with the GL state set for that phase; returns 1.
typedef int (*VkDrawFn)(int phase, int before, void* ref);

typedef void (*VkHotKeyFn)(void* ref);

typedef void (*VkWindowDrawFn)(VkWindowId window, void* ref);
typedef void (*VkWindowKeyFn)(VkWindowId window, char key, int flags, char virtualKey, void* ref, int losingFocus);
typedef int (*VkWindowMouseFn)(VkWindowId window, int x, int y, int status, void* ref);

}

// Drawing phases, in the order the simulator runs them. Phases below
// kVkPhaseFirst2d draw in local 3-D coordinates with the camera's projection;
// the others in screen pixels (origin bottom left).
constexpr int kVkPhaseTerrain = 5;
constexpr int kVkPhaseObjects = 20;
constexpr int kVkPhaseAirplanes = 25;
constexpr int kVkPhaseFirst2d = 40;
constexpr int kVkPhasePanel = 40;
constexpr int kVkPhaseGauges = 45;
constexpr int kVkPhaseWindows = 50;

// Hot-key flag bits.
constexpr int kVkKeyShift = 1;
constexpr int kVkKeyOption = 2;
constexpr int kVkKeyControl = 4;
constexpr int kVkKeyDown = 8;
constexpr int kVkKeyUp = 16;

// Camera control modes.
constexpr int kVkCameraUntilViewChanges = 1;
constexpr int kVkCameraForever = 2;

// Host identifier of the simulator itself (version query).
constexpr int kVkHostSimulator = 1;
