// The simulator's display functions: draw callbacks, windows, screen size and
// hot keys.
#include "HostCore.h"
#include "xplm/Display.h"

using simhost::HostCore;

// Passes draw callbacks, windows and hot keys on to HostCore with the plug-in's refcon, and
// answers the screen size from HostCore's fields.
int XPLMRegisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                             void* inRefcon)
{
    return HostCore::Instance().AddDrawCallback(inCallback, inPhase, inWantsBefore, inRefcon);
}

// A draw callback has no handle of its own, so the caller names it by the same four values it
// registered with.
int XPLMUnregisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                               void* inRefcon)
{
    return HostCore::Instance().RemoveDrawCallback(inCallback, inPhase, inWantsBefore, inRefcon);
}

XPLMWindowID XPLMCreateWindow(int inLeft, int inTop, int inRight, int inBottom, int inIsVisible,
                              XPLMDrawWindow_f inDrawCallback, XPLMHandleKey_f inKeyCallback,
                              XPLMHandleMouseClick_f inMouseCallback, void* inRefcon)
{
    return HostCore::Instance().CreateWindow(inLeft, inTop, inRight, inBottom, inIsVisible, inDrawCallback,
                                             inKeyCallback, inMouseCallback, inRefcon);
}

void XPLMDestroyWindow(XPLMWindowID inWindowID)
{
    HostCore::Instance().DestroyWindow(inWindowID);
}

void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom)
{
    HostCore::Instance().SetWindowGeometry(inWindowID, inLeft, inTop, inRight, inBottom);
}

void XPLMGetScreenSize(int* outWidth, int* outHeight)
{
    const HostCore& core = HostCore::Instance();
    // Either pointer may be null, so a caller can ask for one dimension alone.
    if (outWidth)
        *outWidth = core.screenWidth;
    if (outHeight)
        *outHeight = core.screenHeight;
}

XPLMHotKeyID XPLMRegisterHotKey(char inVirtualKey, XPLMKeyFlags inFlags, const char* inDescription,
                                XPLMHotKey_f inCallback, void* inRefcon)
{
    // Where char is signed, a key code above 127 would reach HostCore as a negative number. Going
    // through unsigned char keeps it in 0 to 255: 0xBB stays 187 instead of becoming -69.
    return HostCore::Instance().AddHotKey(static_cast<unsigned char>(inVirtualKey), inFlags, inDescription,
                                          inCallback, inRefcon);
}

void XPLMUnregisterHotKey(XPLMHotKeyID inHotKey)
{
    HostCore::Instance().RemoveHotKey(inHotKey);
}
