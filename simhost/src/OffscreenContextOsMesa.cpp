/*
 * Creates an OSMesa software context and binds it to a caller-owned RGBA byte buffer whose rows
 * run bottom first.
 */
#include "OffscreenContext.h"

#include <GL/osmesa.h>

namespace simhost {
namespace OffscreenContext {

void* Create()
{
    return OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
}

bool MakeCurrent(void* context, uint8_t* rgba, int width, int height)
{
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(context), rgba, GL_UNSIGNED_BYTE, width, height))
        return false;
    // The setting belongs to the current context, so it follows the bind.
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    return true;
}

}  // namespace OffscreenContext
}  // namespace simhost
