// The simulator's camera functions.
#include "HostCore.h"
#include "xplm/Camera.h"

using simhost::HostCore;

// Forwards camera requests to the single HostCore, which holds the control state, the mode and the
// pose that plug-ins read back.
void XPLMControlCamera(XPLMCameraControlDuration inHowLong, XPLMCameraControl_f inControlFunc, void* inRefcon)
{
    HostCore::Instance().TakeCamera(inHowLong, inControlFunc, inRefcon);
}

void XPLMDontControlCamera(void)
{
    HostCore::Instance().ReleaseCamera();
}

int XPLMIsCameraBeingControlled(XPLMCameraControlDuration* outCameraControlDuration)
{
    const HostCore& core = HostCore::Instance();
    const bool controlled = core.CameraControlled();
    // The out pointer is optional. With no controller it receives 0, so the caller's variable is
    // not left as it was.
    if (outCameraControlDuration)
        *outCameraControlDuration = controlled ? core.CameraMode() : 0;
    return controlled ? 1 : 0;
}

void XPLMReadCameraPosition(XPLMCameraPosition_t* outCameraPosition)
{
    if (!outCameraPosition)
        return;
    const simhost::CameraPose& p = HostCore::Instance().Camera();
    *outCameraPosition = XPLMCameraPosition_t{p.x, p.y, p.z, p.pitch, p.heading, p.roll, p.zoom};
}
