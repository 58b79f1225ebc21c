#pragma once
#include "xplm/Defs.h"

extern "C" {
// Joystick command buttons (consecutive from 0 = nothing).
typedef int XPLMCommandButtonID;
enum {
    xplm_joy_nothing = 0,
    xplm_joy_v_cha = 43,
    xplm_joy_v_fr1 = 44,
    xplm_joy_v_fr2 = 45,
};

typedef void* XPLMCommandRef;
}

// Versions are decimal numbers of at least three digits (606 = 6.06).
XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID);

// Every press must be released.
XPLM_API void XPLMCommandButtonPress(XPLMCommandButtonID inButton);
XPLM_API void XPLMCommandButtonRelease(XPLMCommandButtonID inButton);

XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName);
XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand);

// The simulator's folder, ending in a separator; outSystemPath holds at least 512 bytes.
XPLM_API void XPLMGetSystemPath(char* outSystemPath);
// One line to the simulator's log.
XPLM_API void XPLMDebugString(const char* inString);
