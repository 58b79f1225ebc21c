// A plug-in built only for the tests: it leaves the messages the simulator
// sends it in data references the test publishes ("probe/...").
#include "Sdk.h"
#include "xplm/EntryPoints.h"

#include <cstdint>
#include <cstring>

namespace {

bool g_enabled;

void Put(const char* name, double value)
{
    SdkSetDouble(SdkFindDataRef(name), value);
}

}  // namespace

PLUGIN_API int XPluginStart(char* name, char* signature, char* description)
{
    std::strcpy(name, "Tolvo Message Probe");
    std::strcpy(signature, "tolvo.test.messageprobe");
    std::strcpy(description, "Records the messages it receives.");
    g_enabled = false;
    return BindSdk() != 0 ? 1 : 0;
}

PLUGIN_API void XPluginStop(void) {}

PLUGIN_API int XPluginEnable(void)
{
    g_enabled = true;
    return 1;
}

PLUGIN_API void XPluginDisable(void)
{
    g_enabled = false;
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void* inParam)
{
    XPLMDataRef count = SdkFindDataRef("probe/messages");
    SdkSetDouble(count, SdkGetDouble(count) + 1);
    Put("probe/from", inFrom);
    Put("probe/message", inMessage);
    Put("probe/param", double(reinterpret_cast<intptr_t>(inParam)));
    Put("probe/enabled", g_enabled ? 1 : 0);
}
