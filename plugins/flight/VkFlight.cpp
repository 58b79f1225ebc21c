// VK_Flight's entry points: they only hand over to FlightPlugin.
#include <new>

#include "FlightPlugin.h"
#include "xplm/EntryPoints.h"

namespace {
vkflight::FlightPlugin* g_plugin = nullptr;
}

PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc)
{
    // An object left from an earlier start is dropped first; deleting null does nothing.
    delete g_plugin;
    g_plugin = new (std::nothrow) vkflight::FlightPlugin;
    if (g_plugin && g_plugin->Start(outName, outSig, outDesc))
        return 1;
    // Reached when the allocation gave null or Start returned false. Clearing the pointer makes a
    // later XPluginStop or XPluginDisable do nothing instead of using a deleted object.
    delete g_plugin;
    g_plugin = nullptr;
    return 0;
}

PLUGIN_API void XPluginStop(void)
{
    if (!g_plugin)
        return;
    g_plugin->Stop();
    delete g_plugin;
    g_plugin = nullptr;
}

PLUGIN_API int XPluginEnable(void)
{
    return 1;
}

PLUGIN_API void XPluginDisable(void)
{
    if (g_plugin)
        g_plugin->Disable();
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
