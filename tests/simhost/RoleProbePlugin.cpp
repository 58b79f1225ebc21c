// A plug-in built only for the tests: it goes through every SDK role via the
// binder and leaves what it saw in data references of its own ("probe/...").
#include "ConfigReader.h"
#include "Sdk.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

namespace {

VkDataRef g_localY, g_theta, g_quaternion;
VkHotKeyId g_hotKey;
VkWindowId g_window;
int g_starts;  // never reset: a fresh library copy starts at 0
int g_loopCalls, g_cameraCalls, g_losingCalls, g_drawCalls, g_windowDraws;

VkDataRef Probe(const char* name) { return SdkFindDataRef(name); }
void Put(const char* name, double value) { SdkSetDouble(Probe(name), value); }
void Add(const char* name, double step) { Put(name, SdkGetDouble(Probe(name)) + step); }

float FlightLoop(float sinceLastCall, int counter, void*)
{
    ++g_loopCalls;
    Put("probe/loop_calls", g_loopCalls);
    Put("probe/loop_counter", counter);
    Put("probe/loop_since", sinceLastCall);
    Put("probe/elapsed", SdkElapsedTime());
    Put("probe/local_y", SdkGetDouble(g_localY));
    Put("probe/theta", SdkGetFloat(g_theta));
    float q[4] = {};
    Put("probe/q_entries", SdkGetFloatArray(g_quaternion, q, 0, 4));
    Put("probe/q_w", q[0]);
    return -1.0f;
}

int Camera(VkCameraPosition* position, int losingControl, void*)
{
    if (losingControl) {
        Put("probe/losing_calls", ++g_losingCalls);
        return 1;
    }
    Put("probe/camera_calls", ++g_cameraCalls);
    if (position) {
        position->x = 1, position->y = 2, position->z = 3;
        position->pitch = 4, position->heading = 5, position->roll = 6;
        position->zoom = 2;
    }
    return 1;
}

void HotKey(void*)
{
    Add("probe/hotkey_calls", 1);
    SdkCommandButtonPress(44);
    SdkCommandButtonRelease(44);
    SdkTakeCamera(kVkCameraUntilViewChanges, &Camera, nullptr);
}

// A red 10 m by 2 m panel standing 50 m north of the origin, centred 1.5 m up.
int DrawObjects(int phase, int before, void*)
{
    Put("probe/draw_calls", ++g_drawCalls);
    Put("probe/draw_phase", phase);
    Put("probe/draw_before", before);
    SdkSetGraphicsState(0, 0, 0, 0, 0, 1, 1);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-5.0f, 0.5f, -50.0f);
    glVertex3f(5.0f, 0.5f, -50.0f);
    glVertex3f(5.0f, 2.5f, -50.0f);
    glVertex3f(-5.0f, 2.5f, -50.0f);
    glEnd();
    return 1;
}

void WindowDraw(VkWindowId window, void*)
{
    ++g_windowDraws;
    int left = 0, top = 0, width = 0, height = 0;
    SdkGetScreenSize(&width, &height);
    left = width / 2 - 100;
    top = height - 20;
    SdkSetWindowGeometry(window, left, top, left + 200, top - 30);
    SdkDrawTranslucentBox(left, top, left + 200, top - 30);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    SdkDrawText(white, left + 10, top - 20, g_windowDraws > 1 ? "PROBE READY" : "PROBE FIRST");
}

void WindowKey(VkWindowId, char, int, char, void*, int) {}

int WindowMouse(VkWindowId, int, int, int, void*)
{
    Add("probe/clicks", 1);
    return 1;
}

// With the binder emptied every wrapper must do nothing and yield 0.
bool UnboundYieldsZero()
{
    const SdkBinder saved = Binder();
    Binder().Unbind(SdkRole::FindDataRef);
    const bool lookupZero = SdkFindDataRef("sim/flightmodel/position/theta") == nullptr;
    Binder().UnbindAll();
    double lat = 1, lon = 1, elev = 1;
    SdkLocalToWorld(10, 10, 10, &lat, &lon, &elev);
    int sim = 1, sdk = 1, host = 1;
    SdkGetVersions(&sim, &sdk, &host);
    const bool allZero = SdkElapsedTime() == 0.0f && SdkGetDouble(g_localY) == 0.0 && lat == 0 && lon == 0 &&
                         elev == 0 && sim == 0 && sdk == 0 && host == 0 &&
                         SdkRegisterDrawCallback(&DrawObjects, 20, 0, nullptr) == 0;
    Binder() = saved;
    return lookupZero && allZero;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int XPluginStart(char* name, char* signature, char* description)
{
    std::strcpy(name, "Tolvo Role Probe");
    std::strcpy(signature, "tolvo.test.roleprobe");
    std::strcpy(description, "Exercises every SDK role for the tests.");
    const int bound = BindSdk();
    Put("probe/bound_roles", bound);
    g_loopCalls = g_cameraCalls = g_losingCalls = g_drawCalls = g_windowDraws = 0;
    Put("probe/starts", ++g_starts);
    ConfigReader config("probe.cfg");
    Put("probe/cfg_value", config.IsOpen() ? config.ReadInt("Value") : -1);

    g_localY = SdkFindDataRef("sim/flightmodel/position/local_y");
    g_theta = SdkFindDataRef("sim/flightmodel/position/theta");
    g_quaternion = SdkFindDataRef("tolvo/attitude/q");
    Put("probe/unbound_zero", UnboundYieldsZero() ? 1 : 0);

    VkDataRef intRef = SdkFindDataRef("sim/cockpit/switches/art_stab_on");
    SdkSetInt(intRef, 7);
    Put("probe/int_back", SdkGetInt(intRef));
    VkDataRef floatRef = SdkFindDataRef("tolvo/control/elevator");
    SdkSetFloat(floatRef, 0.25f);
    Put("probe/float_back", SdkGetFloat(floatRef));
    VkDataRef arrayRef = SdkFindDataRef("tolvo/tilt/pitch_deg");
    const float tilts[3] = {10, 20, 30};
    SdkSetFloatArray(arrayRef, tilts, 5, 3);
    float back[8] = {};
    Put("probe/array_size", SdkGetFloatArray(arrayRef, nullptr, 0, 0));
    Put("probe/array_copied", SdkGetFloatArray(arrayRef, back, 4, 8));
    Put("probe/array_entry6", back[2]);

    double lat = 0, lon = 0, elev = 0, x = 0, y = 0, z = 0;
    SdkLocalToWorld(1000.0, 50.0, -2000.0, &lat, &lon, &elev);
    SdkWorldToLocal(lat, lon, elev, &x, &y, &z);
    Put("probe/lat", lat);
    Put("probe/lon", lon);
    Put("probe/elev", elev);
    Put("probe/roundtrip_error", std::fabs(x - 1000.0) + std::fabs(y - 50.0) + std::fabs(z + 2000.0));

    int sim = 0, sdk = 0, host = 0, width = 0, height = 0;
    SdkGetVersions(&sim, &sdk, &host);
    SdkGetScreenSize(&width, &height);
    Put("probe/sim_version", sim);
    Put("probe/sdk_version", sdk);
    Put("probe/host_id", host);
    Put("probe/screen_width", width);
    Put("probe/screen_ref_width", SdkGetInt(SdkFindDataRef("tolvo/screen/width_px")));
    Put("probe/engine_count", SdkGetInt(SdkFindDataRef("tolvo/engine/count")));
    Put("probe/screen_height", height);
    char path[256];
    Put("probe/aircraft_path_length", SdkGetAircraftPath(path, sizeof path));
    Put("probe/aircraft_path_ends_slash", path[0] && path[std::strlen(path) - 1] == '/');

    SdkRegisterFlightLoop(&FlightLoop, -1.0f, nullptr);
    g_hotKey = SdkRegisterHotKey(119, kVkKeyDown, "Probe camera ", &HotKey, nullptr);
    SdkRegisterDrawCallback(&DrawObjects, kVkPhaseObjects, 0, nullptr);
    g_window = SdkCreateWindow(0, 768, 200, 738, 1, &WindowDraw, &WindowKey, &WindowMouse, nullptr);
    return 1;
}

extern "C" __attribute__((visibility("default"))) void XPluginStop()
{
    SdkUnregisterFlightLoop(&FlightLoop, nullptr);
    SdkUnregisterHotKey(g_hotKey);
    Put("probe/draw_removed", SdkUnregisterDrawCallback(&DrawObjects, kVkPhaseObjects, 0, nullptr));
    SdkDestroyWindow(g_window);
    SdkReleaseCamera();
    Put("probe/stopped", 1);
}

extern "C" __attribute__((visibility("default"))) int XPluginEnable() { return 1; }

extern "C" __attribute__((visibility("default"))) void XPluginDisable() {}

extern "C" __attribute__((visibility("default"))) void XPluginReceiveMessage(int, int, void*) {}
