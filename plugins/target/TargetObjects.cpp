/*
 * Shows the target as an SDK object with at most one instance. Load must succeed before Show does
 * anything; Show creates the instance when needed and then moves it, Hide destroys it while the
 * object stays loaded, and Release drops both. Null handles mark what does not exist, so repeated
 * Hide or Release calls do nothing.
 */
#include "TargetObjects.h"

#include <cstdio>
#include <fstream>

#include "Obj8Writer.h"
#include "Sdk.h"
#include "TargetConfig.h"
#include "TargetDrawer.h"

TargetObjects::TargetObjects(const TargetGeo& geo, int dispMode, int dispSize)
    : geo_(geo)
    , dispMode_(dispMode)
    , size_(float(dispSize))
{
}

TargetObjects::~TargetObjects()
{
    Release();
}

bool TargetObjects::Load()
{
    std::string name;
    switch (dispMode_) {
    case TargetConfig::kUprightSquare:
    case TargetConfig::kFlatSquare: {
        name = std::string(kFolder) + "/" + kSquareObject;
        // The stream lives only in this block, so the file is closed before the SDK loads it.
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << Obj8Writer::Square(dispMode_ == TargetConfig::kUprightSquare, size_, kSquareTexture,
                                  float(TargetDrawer::kLift));
        if (!out.good()) {
            std::printf("VK_Target: cannot write %s; the target is not drawn\n", name.c_str());
            return false;
        }
        break;
    }
    case TargetConfig::kModel:
        name = std::string(kFolder) + "/" + kModelObject;
        break;
    default:
        return false;  // nothing to draw in this mode
    }
    object_ = SdkLoadObject(name.c_str());
    if (!object_)
        std::printf("VK_Target: the simulator cannot load %s; the target is not drawn\n", name.c_str());
    return object_ != nullptr;
}

void TargetObjects::Show(const GeoPoint& where, double heading)
{
    if (!object_)
        return;
    if (!instance_) {
        // The SDK expects a list ended by null, even when no datarefs are used.
        static const char* kNoDataRefs[] = {nullptr};
        instance_ = SdkCreateInstance(object_, kNoDataRefs);
        if (!instance_)
            return;
    }
    const Vec3 at = geo_.ToLocal(where);
    // Zeroed, so pitch and roll stay 0. The square's lift is already in its object, so none is
    // added here.
    XPLMDrawInfo_t position{};
    position.structSize = int(sizeof position);
    position.x = float(at.x);
    position.y = float(at.y);
    position.z = float(at.z);
    position.heading = float(heading);
    SdkInstanceSetPosition(instance_, &position, nullptr);
}

void TargetObjects::Hide()
{
    if (instance_)
        SdkDestroyInstance(instance_);
    instance_ = nullptr;
}

void TargetObjects::Release()
{
    // The instance refers to the object, so it goes first.
    Hide();
    if (object_)
        SdkUnloadObject(object_);
    object_ = nullptr;
}
