#pragma once
#include <cstdint>

namespace simhost {

// The GL context the host renders into without a display: OSMesa where it is
// installed; where it is not (the Windows build), there is none and the host
// runs its draw callbacks without drawing.
namespace OffscreenContext {

// A new RGBA context with depth and stencil buffers; null when there is none.
void* Create();
// Makes context current on the calling thread, drawing into rgba (width x
// height x 4 bytes, bottom row first). False when it cannot.
bool MakeCurrent(void* context, uint8_t* rgba, int width, int height);

}  // namespace OffscreenContext
}  // namespace simhost
