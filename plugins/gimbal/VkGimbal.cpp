// VK_Gimbal's entry points: they only hand over to GimbalPlugin.

#include "GimbalPlugin.h"

namespace {
// Null while no plug-in object exists.
GimbalPlugin* g_plugin = nullptr;
}

extern "C" {

__attribute__((visibility("default"))) int XPluginStart(char* name, char* signature, char* description) {
    // No exception may cross the C boundary into the simulator; 0 tells X-Plane that the start
    // failed.
    try {
        delete g_plugin;
        g_plugin = new GimbalPlugin;
        return g_plugin->Start(name, signature, description);
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) void XPluginStop() {
    if (!g_plugin) return;
    try {
        g_plugin->Stop();
    } catch (...) {
    }
    // Reached even when Stop throws, and clearing the pointer makes a repeated stop return early.
    delete g_plugin;
    g_plugin = nullptr;
}

__attribute__((visibility("default"))) int XPluginEnable() { return 1; }

__attribute__((visibility("default"))) void XPluginDisable() {}

__attribute__((visibility("default"))) void XPluginReceiveMessage(int, int, void*) {}
}
