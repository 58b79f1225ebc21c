// The simulator's processing functions: time and flight loops.
#include "HostCore.h"
#include "xplm/Processing.h"

using simhost::HostCore;

// Reads the elapsed time from HostCore and adds or removes flight loops there.
float XPLMGetElapsedTime(void)
{
    return static_cast<float>(HostCore::Instance().Elapsed());
}

void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval, void* inRefcon)
{
    HostCore::Instance().AddFlightLoop(inFlightLoop, inInterval, inRefcon);
}

// A loop is named by its function and refcon; the interval plays no part in removing it.
void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon)
{
    HostCore::Instance().RemoveFlightLoop(inFlightLoop, inRefcon);
}
