#pragma once
#include "xplm/Defs.h"

extern "C" {
// Result: > 0 seconds until the next call, < 0 frames (-1 = next frame), 0 = stop calling.
typedef float (*XPLMFlightLoop_f)(float inElapsedSinceLastCall, float inElapsedTimeSinceLastFlightLoop,
                                  int inCounter, void* inRefcon);
}

// Seconds since the simulator started (keeps running while paused).
XPLM_API float XPLMGetElapsedTime(void);
// inInterval as the callback's result; 0 registers it inactive.
XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval, void* inRefcon);
// Not from inside the callback itself.
XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon);
