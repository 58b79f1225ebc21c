#pragma once
#include "xplm/Defs.h"

// Index 0 = the user's aircraft. outFileName holds at least 256 bytes,
// outPath at least 512; outPath is the aircraft file's full path.
XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath);
