// The simulator's graphics functions: coordinates, graphics state, textures,
// the dark box and text.
#include "HostCore.h"
#include "OffscreenRenderer.h"
#include "xplm/Graphics.h"

#include <GL/gl.h>

using simhost::HostCore;

// Gives plug-ins coordinate conversion, graphics state, textures and 2D drawing. The texture
// functions call OpenGL directly, and only when OffscreenRenderer is ready, since GL calls need a
// current context; the rest goes to HostCore.
void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude, double* outLongitude,
                      double* outAltitude)
{
    HostCore::Instance().geodesy.LocalToWorld(inX, inY, inZ, outLatitude, outLongitude, outAltitude);
}

void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude, double* outX, double* outY,
                      double* outZ)
{
    HostCore::Instance().geodesy.WorldToLocal(inLatitude, inLongitude, inAltitude, outX, outY, outZ);
}

void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                          int inEnableAlphaTesting, int inEnableAlphaBlending, int inEnableDepthTesting,
                          int inEnableDepthWriting)
{
    HostCore::Instance().SetGraphicsState(inEnableFog, inNumberTexUnits, inEnableLighting,
                                          inEnableAlphaTesting, inEnableAlphaBlending, inEnableDepthTesting,
                                          inEnableDepthWriting);
}

void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount)
{
    if (!outTextureIDs || inCount <= 0)
        return;
    // Zeroing first means that without a ready renderer the caller gets 0, OpenGL's default
    // texture, and not whatever the array held.
    for (int i = 0; i < inCount; ++i)
        outTextureIDs[i] = 0;
    if (!simhost::OffscreenRenderer::Instance().Ready())
        return;
    for (int i = 0; i < inCount; ++i) {
        // Each name is made in a GLuint and then converted, because the caller's array is of int.
        GLuint name = 0;
        glGenTextures(1, &name);
        outTextureIDs[i] = static_cast<int>(name);
    }
}

void XPLMBindTexture2d(int inTextureNum, int inTextureUnit)
{
    // Requests for units other than 0 are ignored.
    if (inTextureUnit == 0 && simhost::OffscreenRenderer::Instance().Ready())
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(inTextureNum));
}

void XPLMDrawTranslucentDarkBox(int inLeft, int inTop, int inRight, int inBottom)
{
    HostCore::Instance().DrawTranslucentBox(inLeft, inTop, inRight, inBottom);
}

// The unnamed wrap width and font have no effect here: only colour, position and text reach
// HostCore.
void XPLMDrawString(float* inColorRGB, int inXOffset, int inYOffset, const char* inChar, int*, XPLMFontID)
{
    HostCore::Instance().DrawText(inColorRGB, inXOffset, inYOffset, inChar);
}
