/*
 * Supplies no GL context: creation yields null, so OffscreenRenderer::Prepare returns false.
 */
#include "OffscreenContext.h"

namespace simhost {
namespace OffscreenContext {

void* Create()
{
    return nullptr;
}

bool MakeCurrent(void*, uint8_t*, int, int)
{
    return false;
}

}  // namespace OffscreenContext
}  // namespace simhost
