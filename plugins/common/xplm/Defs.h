#pragma once
// Our declarations of the simulator's plug-in interface: basic types, key and
// font codes, and the export macros. The plug-ins never link against the
// simulator: they take these declarations for types and signatures only and
// resolve every function by name at run time (SdkBinder). The stand-in
// simulator defines the functions, so a signature that differs from these
// declarations does not compile there.

#if defined(_WIN32) && defined(XPLM_DEFINING_SDK)
// The stand-in simulator's SDK library, which defines the functions.
#define XPLM_API extern "C" __declspec(dllexport)
#define PLUGIN_API extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define XPLM_API extern "C" __declspec(dllimport)
#define PLUGIN_API extern "C" __declspec(dllexport)
#else
#define XPLM_API extern "C" __attribute__((visibility("default")))
#define PLUGIN_API extern "C" __attribute__((visibility("default")))
#endif

extern "C" {

typedef int XPLMPluginID;

// Modifier and key-state bits of a key event or hot key.
typedef int XPLMKeyFlags;
enum {
    xplm_ShiftFlag = 1,
    xplm_OptionAltFlag = 2,
    xplm_ControlFlag = 4,
    xplm_DownFlag = 8,
    xplm_UpFlag = 16,
};

// Virtual key codes (F1..F12 are consecutive).
enum {
    XPLM_VK_F1 = 0x70,
    XPLM_VK_F8 = 0x77,
    XPLM_VK_F12 = 0x7B,
};

typedef int XPLMFontID;
enum {
    xplmFont_Basic = 0,
    xplmFont_Proportional = 18,
};

typedef int XPLMMouseStatus;
enum {
    xplm_MouseDown = 1,
    xplm_MouseDrag = 2,
    xplm_MouseUp = 3,
};

typedef int XPLMHostApplicationID;
enum {
    xplm_Host_Unknown = 0,
    xplm_Host_XPlane = 1,
};

// Message sent to every plug-in when an aircraft was loaded; the parameter is
// the aircraft's index, 0 for the user's.
enum { XPLM_MSG_PLANE_LOADED = 102 };
}
