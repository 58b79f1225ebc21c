// VK_Target's entry points: they only hand over to TargetPlugin.

#include "TargetPlugin.h"
#include "xplm/EntryPoints.h"

namespace {
// Owned by this file; null means no running plug-in, and XPluginStop then does nothing.
TargetPlugin* g_plugin = nullptr;
}

PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc)
{
    try {
        delete g_plugin;
        g_plugin = new TargetPlugin;
        // False and an exception from Start end alike: the instance is deleted and the simulator
        // gets 0.
        if (g_plugin->Start(outName, outSig, outDesc))
            return 1;
    } catch (...) {
    }
    delete g_plugin;
    g_plugin = nullptr;
    return 0;
}

PLUGIN_API void XPluginStop(void)
{
    if (!g_plugin)
        return;
    // Swallowing an exception here lets the delete below still run.
    try {
        g_plugin->Stop();
    } catch (...) {
    }
    delete g_plugin;
    g_plugin = nullptr;
}

PLUGIN_API int XPluginEnable(void)
{
    return 1;
}

PLUGIN_API void XPluginDisable(void) {}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
