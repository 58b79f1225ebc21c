#pragma once
#include "xplm/Defs.h"
#include "xplm/Scenery.h"

// Instanced drawing: the simulator draws the object every frame, under any
// of its renderers, where the plug-in last placed it.
extern "C" {
typedef void* XPLMInstanceRef;
}

// datarefs: the animation references the object uses, a NULL-terminated list
// (just { NULL } for none). obj must be loaded and not NULL.
XPLM_API XPLMInstanceRef XPLMCreateInstance(XPLMObjectRef obj, const char** datarefs);
XPLM_API void XPLMDestroyInstance(XPLMInstanceRef instance);
// data: one float per animation reference given at creation (may be NULL for none).
XPLM_API void XPLMInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* new_position,
                                      const float* data);
