#pragma once
// The target drawn through the simulator's instancing interface, which every
// renderer runs (OpenGL, Vulkan, Metal): the model or a square as an X-Plane
// object, one instance placed at the target every frame while it is shown.

#include <string>

#include "TargetGeo.h"
#include "xplm/Xplm.h"

class TargetObjects
{
public:
    // Made at build time from the drawing files (tolvo_target_objects), in Data/.
    static constexpr const char* kModelObject = "Tank0_xp.obj";
    static constexpr const char* kModelPalette = "Tank0_xp.png";
    static constexpr const char* kSquareTexture = "rodeda_xp.png";
    // Written at start for the configured square size.
    static constexpr const char* kSquareObject = "TargetSquare_xp.obj";
    static constexpr const char* kFolder = "Data";

    TargetObjects(const TargetGeo& geo, int dispMode, int dispSize);
    ~TargetObjects();

    // Loads the object for the display mode (DispMode 1 and 2 write the
    // square's object first). False, with one line on standard output, when
    // there is none to load; nothing is drawn then.
    bool Load();
    // Places the one instance at the target (creating it when hidden before).
    void Show(const GeoPoint& where, double heading);
    // Removes the instance: nothing is drawn until the next Show.
    void Hide();
    // Hide, and the object unloaded.
    void Release();

    bool Loaded() const { return object_ != nullptr; }
    bool Shown() const { return instance_ != nullptr; }

private:
    const TargetGeo& geo_;
    int dispMode_;
    float size_;
    XPLMObjectRef object_ = nullptr;
    XPLMInstanceRef instance_ = nullptr;
};
