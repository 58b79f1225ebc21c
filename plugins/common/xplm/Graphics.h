#pragma once
#include "xplm/Defs.h"

// Local ("OpenGL") coordinates: metres, +x east, +y up, +z south, origin at
// sea level near the user's aircraft; it moves, so do not keep local
// positions across a shift. World: degrees and metres above sea level.
XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude, double* outLongitude,
                               double* outAltitude);
XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude, double* outX,
                               double* outY, double* outZ);

// Replaces the matching glEnable/glDisable calls (0 texture units = no 2-D texturing).
XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting);
XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount);
XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit);

XPLM_API void XPLMDrawTranslucentDarkBox(int inLeft, int inTop, int inRight, int inBottom);
// inColorRGB: three floats 0..1; (x, y): lower left of the text; wrap width may be NULL.
XPLM_API void XPLMDrawString(float* inColorRGB, int inXOffset, int inYOffset, const char* inChar,
                             int* inWordWrapWidth, XPLMFontID inFontID);
