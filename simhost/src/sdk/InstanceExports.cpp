// The simulator's object and instance functions.
#include "HostCore.h"
#include "xplm/Instance.h"
#include "xplm/Scenery.h"

using simhost::HostCore;

// Loads objects and handles their instances through HostCore's objects member; the reference from
// XPLMLoadObject is what XPLMCreateInstance needs, so loading comes first.
XPLMObjectRef XPLMLoadObject(const char* inPath)
{
    HostCore& core = HostCore::Instance();
    // The system folder goes along so that a path relative to it can be resolved.
    return core.objects.Load(core.systemFolder, inPath);
}

void XPLMUnloadObject(XPLMObjectRef inObject)
{
    HostCore::Instance().objects.Unload(inObject);
}

XPLMInstanceRef XPLMCreateInstance(XPLMObjectRef obj, const char** datarefs)
{
    return HostCore::Instance().objects.CreateInstance(obj, datarefs);
}

void XPLMDestroyInstance(XPLMInstanceRef instance)
{
    HostCore::Instance().objects.DestroyInstance(instance);
}

void XPLMInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* new_position, const float* data)
{
    HostCore::Instance().objects.SetPosition(instance, new_position, data);
}
