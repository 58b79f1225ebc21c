// The simulator's utility functions: versions, joystick buttons and commands,
// the system folder and the log.
#include "HostCore.h"
#include "xplm/Utilities.h"

#include <cstdio>
#include <cstring>

using simhost::HostCore;

// Answers version and folder queries from HostCore's fields, passes buttons and commands on to it,
// and sends plug-in log text to stderr.
void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID)
{
    const HostCore& core = HostCore::Instance();
    if (outXPlaneVersion)
        *outXPlaneVersion = core.simulatorVersion;
    if (outXPLMVersion)
        *outXPLMVersion = core.sdkVersion;
    if (outHostID)
        *outHostID = core.hostId;
}

void XPLMCommandButtonPress(XPLMCommandButtonID inButton)
{
    HostCore::Instance().ButtonPress(inButton);
}

void XPLMCommandButtonRelease(XPLMCommandButtonID inButton)
{
    HostCore::Instance().ButtonRelease(inButton);
}

XPLMCommandRef XPLMFindCommand(const char* inName)
{
    return HostCore::Instance().FindCommand(inName);
}

void XPLMCommandOnce(XPLMCommandRef inCommand)
{
    HostCore::Instance().CommandOnce(inCommand);
}

void XPLMGetSystemPath(char* outSystemPath)
{
    if (!outSystemPath)
        return;
    const std::string& folder = HostCore::Instance().systemFolder;
    // The caller's buffer must hold 512 bytes: up to 511 characters and the terminator. A longer
    // folder is cut without notice.
    const size_t n = folder.size() < 511 ? folder.size() : 511;
    std::memcpy(outSystemPath, folder.data(), n);
    outSystemPath[n] = '\0';
}

void XPLMDebugString(const char* inString)
{
    // No newline is added, so a plug-in has to end its own lines. Null is ignored.
    if (inString)
        std::fputs(inString, stderr);
}
