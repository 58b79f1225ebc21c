// A plug-in built only for the tests: it goes through every SDK role via the
// binder and leaves what it saw in data references of its own ("probe/...").
#include "ConfigReader.h"
#include "Sdk.h"
#include "xplm/DataRefs.h"
#include "xplm/EntryPoints.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

namespace {

namespace d = xplm::dataref;

// XPluginStart fills these handles before it registers the callbacks that read them.
XPLMDataRef g_localY, g_theta, g_quaternion;
XPLMHotKeyID g_hotKey;
XPLMWindowID g_window;
int g_starts;  // never reset: a fresh library copy starts at 0
int g_loopCalls, g_cameraCalls, g_losingCalls, g_drawCalls, g_windowDraws;

XPLMDataRef Probe(const char* name)
{
    return SdkFindDataRef(name);
}
void Put(const char* name, double value)
{
    SdkSetDouble(Probe(name), value);
}
// The running total lives in the data reference itself, so unlike the static counters it is not
// reset by XPluginStart.
void Add(const char* name, double step)
{
    Put(name, SdkGetDouble(Probe(name)) + step);
}

float FlightLoop(float sinceLastCall, float sinceLastFlightLoop, int counter, void*)
{
    ++g_loopCalls;
    Put("probe/loop_calls", g_loopCalls);
    Put("probe/loop_counter", counter);
    Put("probe/loop_since", sinceLastCall);
    Put("probe/loop_since_loops", sinceLastFlightLoop);
    Put("probe/elapsed", SdkElapsedTime());
    Put("probe/local_y", SdkGetDouble(g_localY));
    Put("probe/theta", SdkGetFloat(g_theta));
    float q[4] = {};
    Put("probe/q_entries", SdkGetFloatArray(g_quaternion, q, 0, 4));
    Put("probe/q_w", q[0]);
    // A negative interval counts frames rather than seconds: -1 asks for a call at the next frame,
    // so loop_calls grows by one a frame.
    return -1.0f;
}

int Camera(XPLMCameraPosition_t* position, int losingControl, void*)
{
    // This branch comes first because the position may be null when control is lost; it records
    // that and never dereferences the pointer.
    if (losingControl) {
        Put("probe/losing_calls", ++g_losingCalls);
        Put("probe/losing_position_null", position == nullptr);
        return 1;
    }
    Put("probe/camera_calls", ++g_cameraCalls);
    if (position) {
        position->x = 1, position->y = 2, position->z = 3;
        position->pitch = 4, position->heading = 5, position->roll = 6;
        position->zoom = 2;
    }
    // Returning 1 keeps the camera; 0 would hand it back to the simulator.
    return 1;
}

void HotKey(void*)
{
    Add("probe/hotkey_calls", 1);
    // Press and release are sent as a pair so that the button is not left held down.
    SdkCommandButtonPress(44);
    SdkCommandButtonRelease(44);
    SdkTakeCamera(xplm_ControlCameraUntilViewChanges, &Camera, nullptr);
}

// A red 10 m by 2 m panel standing 50 m north of the origin, centred 1.5 m up.
int DrawObjects(XPLMDrawingPhase phase, int before, void*)
{
    Put("probe/draw_calls", ++g_drawCalls);
    Put("probe/draw_phase", phase);
    Put("probe/draw_before", before);
    // Fog, textures, lighting and blending are off, so the panel comes out in the plain colour set
    // below; depth testing and writing stay on, so it sorts with the scene.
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

void WindowDraw(XPLMWindowID window, void*)
{
    ++g_windowDraws;
    int left = 0, top = 0, width = 0, height = 0;
    SdkGetScreenSize(&width, &height);
    // Window coordinates start at the bottom left, so top is larger than bottom. On a 640 by 480
    // screen the box runs from left 220 to right 420 and from top 460 to bottom 430. It is worked
    // out again at each draw, so it follows a change of screen size.
    left = width / 2 - 100;
    top = height - 20;
    SdkSetWindowGeometry(window, left, top, left + 200, top - 30);
    SdkDrawTranslucentBox(left, top, left + 200, top - 30);
    float white[3] = {1.0f, 1.0f, 1.0f};
    // The text changes from the second draw on, which lets a test tell a window that is redrawn
    // from one drawn once.
    SdkDrawText(white, left + 10, top - 20, g_windowDraws > 1 ? "PROBE READY" : "PROBE FIRST", nullptr,
                xplmFont_Proportional);
}

void WindowKey(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

int WindowMouse(XPLMWindowID, int, int, XPLMMouseStatus, void*)
{
    Add("probe/clicks", 1);
    // Returning 1 consumes the click, so it does not pass through to what lies behind the window.
    return 1;
}

// With the binder emptied every wrapper must do nothing and yield 0.
bool UnboundYieldsZero()
{
    // A copy of the whole binder, taken so that the real bindings can be put back. While they are
    // gone Put cannot report anything, which is why the outcome is returned and the caller stores
    // it.
    const SdkBinder saved = Binder();
    Binder().Unbind(SdkRole::FindDataRef);
    const bool lookupZero = SdkFindDataRef("sim/flightmodel/position/theta") == nullptr;
    Binder().UnbindAll();
    // The outputs start at 1, not 0, so a zero afterwards proves that the wrapper wrote it and did
    // not just leave the variable alone.
    double lat = 1, lon = 1, elev = 1;
    SdkLocalToWorld(10, 10, 10, &lat, &lon, &elev);
    int sim = 1, sdk = 1;
    XPLMHostApplicationID host = 1;
    SdkGetVersions(&sim, &sdk, &host);
    const bool allZero = SdkElapsedTime() == 0.0f && SdkGetDouble(g_localY) == 0.0 && lat == 0 && lon == 0 &&
                         elev == 0 && sim == 0 && sdk == 0 && host == 0 &&
                         SdkRegisterDrawCallback(&DrawObjects, 20, 0, nullptr) == 0;
    // This must happen before returning, since the rest of XPluginStart depends on the bindings.
    Binder() = saved;
    return lookupZero && allZero;
}

}  // namespace

PLUGIN_API int XPluginStart(char* name, char* signature, char* description)
{
    std::strcpy(name, "Tolvo Role Probe");
    std::strcpy(signature, "tolvo.test.roleprobe");
    std::strcpy(description, "Exercises every SDK role for the tests.");
    // Binding comes before the first Put, because Put itself goes through SDK wrappers.
    const int bound = BindSdk();
    Put("probe/bound_roles", bound);
    g_loopCalls = g_cameraCalls = g_losingCalls = g_drawCalls = g_windowDraws = 0;
    Put("probe/starts", ++g_starts);
    ConfigReader config("probe.cfg");
    // -1 reports that the configuration file could not be opened.
    Put("probe/cfg_value", config.IsOpen() ? config.ReadInt("Value") : -1);

    g_localY = SdkFindDataRef(d::kLocalY);
    g_theta = SdkFindDataRef(d::kTheta);
    g_quaternion = SdkFindDataRef(d::kQuaternion);
    // Runs after g_localY is looked up, so the zero it reads there comes from the missing binding
    // and not from a null handle.
    Put("probe/unbound_zero", UnboundYieldsZero() ? 1 : 0);

    XPLMDataRef intRef = SdkFindDataRef(d::kArtStab);
    SdkSetInt(intRef, 7);
    Put("probe/int_back", SdkGetInt(intRef));
    XPLMDataRef floatRef = SdkFindDataRef(d::kFlapRequest);
    SdkSetFloat(floatRef, 0.25f);
    Put("probe/float_back", SdkGetFloat(floatRef));
    // No conversion between types; read-only references ignore writes.
    Put("probe/float_of_int", SdkGetFloat(intRef) + SdkGetDouble(intRef));
    // The integer was set to 7 above; reading 7 again shows that the float write was ignored.
    SdkSetFloat(intRef, 3.0f);
    Put("probe/int_after_float_write", SdkGetInt(intRef));
    Put("probe/types_of_local_y", SdkGetDataRefTypes(g_localY));
    XPLMDataRef latitude = SdkFindDataRef(d::kLatitude);
    Put("probe/latitude_writable", SdkCanWriteDataRef(latitude));
    const double before = SdkGetDouble(latitude);
    // The attempted change is a whole degree, so the exact comparison below cannot miss it through
    // rounding.
    SdkSetDouble(latitude, before + 1.0);
    Put("probe/latitude_unchanged", SdkGetDouble(latitude) == before);
    XPLMDataRef running = SdkFindDataRef(d::kEngineRunning);
    const float stop[1] = {0.0f};
    SdkSetFloatArray(running, stop, 0, 1);
    // -1 is also what gets reported when the read does not return exactly one entry, which keeps a
    // failed read apart from an engine that is off.
    int runningBack[1] = {-1};
    Put("probe/running_after_float_write",
        SdkGetIntArray(running, runningBack, 0, 1) == 1 ? runningBack[0] : -1);
    // A null buffer asks for the number of entries without copying any; here it is asked of the
    // float view of an array that is read as integers above.
    Put("probe/running_floats", SdkGetFloatArray(running, nullptr, 0, 0));
    Put("probe/unknown_found", SdkFindDataRef("sim/no/such/reference") != nullptr);
    XPLMDataRef arrayRef = SdkFindDataRef(d::kVertCant);
    const float tilts[3] = {10, 20, 30};
    // Writes 10, 20, 30 to entries 5, 6 and 7. The read below starts at entry 4, so back[2] is
    // entry 6 and should be 20. It asks for 8 entries from there, so an array of 8 can supply just
    // 4.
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
    // The three axis errors are summed as absolute values, so they cannot cancel out.
    Put("probe/roundtrip_error", std::fabs(x - 1000.0) + std::fabs(y - 50.0) + std::fabs(z + 2000.0));

    int sim = 0, sdk = 0, width = 0, height = 0;
    XPLMHostApplicationID host = 0;
    SdkGetVersions(&sim, &sdk, &host);
    SdkGetScreenSize(&width, &height);
    Put("probe/sim_version", sim);
    Put("probe/sdk_version", sdk);
    Put("probe/host_id", host);
    Put("probe/screen_width", width);
    Put("probe/screen_ref_width", SdkGetInt(SdkFindDataRef(d::kWindowWidth)));
    Put("probe/engine_count", SdkGetInt(SdkFindDataRef(d::kEngineCount)));
    Put("probe/screen_height", height);
    char file[kSdkFileNameSize], path[kSdkPathSize];
    SdkGetAircraftModel(0, file, path);
    Put("probe/aircraft_path_length", static_cast<double>(std::strlen(path)));
    Put("probe/aircraft_file_length", static_cast<double>(std::strlen(file)));
    char system[kSdkPathSize];
    SdkGetSystemPath(system);
    // The first test guards an empty path, where strlen minus 1 would wrap round and index far
    // outside the buffer.
    Put("probe/system_path_ends_slash", system[0] && system[std::strlen(system) - 1] == '/');

    SdkRegisterFlightLoop(&FlightLoop, -1.0f, nullptr);
    g_hotKey = SdkRegisterHotKey(XPLM_VK_F8, xplm_DownFlag, "Probe camera ", &HotKey, nullptr);
    SdkRegisterDrawCallback(&DrawObjects, xplm_Phase_Objects, 0, nullptr);
    g_window = SdkCreateWindow(0, 768, 200, 738, 1, &WindowDraw, &WindowKey, &WindowMouse, nullptr);
    return 1;
}

PLUGIN_API void XPluginStop(void)
{
    SdkUnregisterFlightLoop(&FlightLoop, nullptr);
    SdkUnregisterHotKey(g_hotKey);
    // A draw callback is found again by its function, phase, before flag and reference pointer
    // together, so these must match the registration in XPluginStart.
    Put("probe/draw_removed", SdkUnregisterDrawCallback(&DrawObjects, xplm_Phase_Objects, 0, nullptr));
    SdkDestroyWindow(g_window);
    SdkReleaseCamera();
    Put("probe/stopped", 1);
}

PLUGIN_API int XPluginEnable(void)
{
    return 1;
}

PLUGIN_API void XPluginDisable(void) {}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
