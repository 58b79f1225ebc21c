// VK_Flight's entry points: they only hand over to FlightPlugin.
#include <new>

#include "FlightPlugin.h"

namespace {
vkflight::FlightPlugin* g_plugin = nullptr;
}

extern "C" {

__attribute__((visibility("default"))) int XPluginStart(char* name, char* signature, char* description) {
  delete g_plugin;
  g_plugin = new (std::nothrow) vkflight::FlightPlugin;
  return g_plugin ? g_plugin->Start(name, signature, description) : 0;
}

__attribute__((visibility("default"))) void XPluginStop() {
  if (!g_plugin) return;
  g_plugin->Stop();
  delete g_plugin;
  g_plugin = nullptr;
}

__attribute__((visibility("default"))) int XPluginEnable() { return 1; }

__attribute__((visibility("default"))) void XPluginDisable() {}

__attribute__((visibility("default"))) void XPluginReceiveMessage(int, int, void*) {}
}
