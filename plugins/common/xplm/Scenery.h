#pragma once
#include "xplm/Defs.h"

extern "C" {
// A loaded object file (X-Plane's OBJ8 text format).
typedef void* XPLMObjectRef;

// Where one object is drawn: local metres, degrees. Set structSize to the
// structure's size.
typedef struct
{
    int structSize;
    float x;
    float y;
    float z;
    float pitch;    // up positive
    float heading;  // clockwise
    float roll;
} XPLMDrawInfo_t;
}

// inPath is relative to the simulator's folder. NULL when the file is
// missing or malformed. Balance every successful load with an unload.
XPLM_API XPLMObjectRef XPLMLoadObject(const char* inPath);
XPLM_API void XPLMUnloadObject(XPLMObjectRef inObject);
