// The SDK layer's view operations (camera, drawing, windows, screen), exported
// with C names for the plug-ins' binder.
#include "HostCore.h"
#include "SdkEntryPoints.h"

#include <type_traits>

using simhost::HostCore;

// Defined again here because the core exports keep their macro to their own source file.
#define TVS_EXPORT extern "C" __attribute__((visibility("default")))

TVS_EXPORT void tvs_camera_take(int mode, VkCameraFn fn, void* ref) { HostCore::Instance().TakeCamera(mode, fn, ref); }

// Takes no argument, so the caller cannot name the callback whose control it ends.
TVS_EXPORT void tvs_camera_give_back() { HostCore::Instance().ReleaseCamera(); }

// A plug-in must keep all four values, since tvs_draw_remove passes the same four and no id.
TVS_EXPORT int tvs_draw_add(VkDrawFn fn, int phase, int before, void* ref)
{
    return HostCore::Instance().AddDrawCallback(fn, phase, before, ref);
}

TVS_EXPORT int tvs_draw_remove(VkDrawFn fn, int phase, int before, void* ref)
{
    return HostCore::Instance().RemoveDrawCallback(fn, phase, before, ref);
}

// All seven parameters are int, so the type check at the end cannot notice two that are swapped;
// the order must be kept by hand here and in HostCore::SetGraphicsState.
TVS_EXPORT void tvs_gl_state(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                             int depthTesting, int depthWriting)
{
    HostCore::Instance().SetGraphicsState(fog, textureUnits, lighting, alphaTesting, alphaBlending, depthTesting,
                                          depthWriting);
}

// One ref is registered for the draw, key and mouse callbacks together. The returned id is what
// tvs_panel_place and tvs_panel_close use to name the window.
TVS_EXPORT VkWindowId tvs_panel_open(int left, int top, int right, int bottom, int visible, VkWindowDrawFn draw,
                                     VkWindowKeyFn key, VkWindowMouseFn mouse, void* ref)
{
    return HostCore::Instance().CreateWindow(left, top, right, bottom, visible, draw, key, mouse, ref);
}

TVS_EXPORT void tvs_panel_close(VkWindowId window) { HostCore::Instance().DestroyWindow(window); }

// Takes four edges in the order left, top, right, bottom, as tvs_panel_open does, and not a corner
// with a width and height.
TVS_EXPORT void tvs_panel_place(VkWindowId window, int left, int top, int right, int bottom)
{
    HostCore::Instance().SetWindowGeometry(window, left, top, right, bottom);
}

TVS_EXPORT void tvs_paint_shade(int left, int top, int right, int bottom)
{
    HostCore::Instance().DrawTranslucentBox(left, top, right, bottom);
}

TVS_EXPORT void tvs_paint_text(const float* rgb, int x, int y, const char* text)
{
    HostCore::Instance().DrawText(rgb, x, y, text);
}

// Reports the size configured in HostCore, not the size of the renderer's buffer, so it has an
// answer before anything is drawn. Either pointer may be null.
TVS_EXPORT void tvs_screen_pixels(int* width, int* height)
{
    const HostCore& core = HostCore::Instance();
    if (width)
        *width = core.screenWidth;
    if (height)
        *height = core.screenHeight;
}

// Ties each export to its SdkEntry type, so changing a signature on one side alone stops the
// build. Functions with equal signatures, such as tvs_draw_add and tvs_draw_remove, would still
// pass if their names were exchanged.
static_assert(std::is_same<decltype(&tvs_camera_take), SdkEntry::TakeCamera>::value, "");
static_assert(std::is_same<decltype(&tvs_camera_give_back), SdkEntry::ReleaseCamera>::value, "");
static_assert(std::is_same<decltype(&tvs_draw_add), SdkEntry::RegisterDrawCallback>::value, "");
static_assert(std::is_same<decltype(&tvs_draw_remove), SdkEntry::UnregisterDrawCallback>::value, "");
static_assert(std::is_same<decltype(&tvs_gl_state), SdkEntry::SetGraphicsState>::value, "");
static_assert(std::is_same<decltype(&tvs_panel_open), SdkEntry::CreateWindow>::value, "");
static_assert(std::is_same<decltype(&tvs_panel_close), SdkEntry::DestroyWindow>::value, "");
static_assert(std::is_same<decltype(&tvs_panel_place), SdkEntry::SetWindowGeometry>::value, "");
static_assert(std::is_same<decltype(&tvs_paint_shade), SdkEntry::DrawTranslucentBox>::value, "");
static_assert(std::is_same<decltype(&tvs_paint_text), SdkEntry::DrawText>::value, "");
static_assert(std::is_same<decltype(&tvs_screen_pixels), SdkEntry::GetScreenSize>::value, "");
