#pragma once
#include "xplm/Defs.h"

extern "C" {
typedef int XPLMCameraControlDuration;
enum {
    xplm_ControlCameraUntilViewChanges = 1,
    xplm_ControlCameraForever = 2,
};

// x, y, z: local metres. Angles in degrees from a camera looking level along
// -z: heading clockwise, pitch nose up, roll right. zoom 1 = normal, 2 = 2x.
typedef struct
{
    float x;
    float y;
    float z;
    float pitch;
    float heading;
    float roll;
    float zoom;
} XPLMCameraPosition_t;

// Fill every field and return 1 to place the camera, 0 to give it back. When
// the simulator takes control away it calls once with inIsLosingControl 1
// and a NULL position.
typedef int (*XPLMCameraControl_f)(XPLMCameraPosition_t* outCameraPosition, int inIsLosingControl,
                                   void* inRefcon);
}

XPLM_API void XPLMControlCamera(XPLMCameraControlDuration inHowLong, XPLMCameraControl_f inControlFunc,
                                void* inRefcon);
// The callback is not told it lost control after this.
XPLM_API void XPLMDontControlCamera(void);
XPLM_API int XPLMIsCameraBeingControlled(XPLMCameraControlDuration* outCameraControlDuration);
XPLM_API void XPLMReadCameraPosition(XPLMCameraPosition_t* outCameraPosition);
