/*
 * Exercises the SDK wrappers in a process where binding finds no function, then the table of entry
 * names the binding relies on. The first test calls BindSdk once and then runs through the
 * wrappers with preset outputs, expecting zero, null or empty text in place of the old values. The
 * second needs no binding: it compares chosen names with the SDK's own, then goes through every
 * role to check prefix and uniqueness.
 */
#include "Sdk.h"
#include "SdkNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// This executable holds none of the simulator's functions, so binding finds
// nothing and every wrapper must do nothing and yield 0.
TEST(UnboundSdkTest, EveryWrapperYieldsZeroWithoutTheSdk)
{
    // The result is 0 when nothing is bound; the loop then confirms it for each role separately.
    EXPECT_EQ(BindSdk(), 0);
    for (int role = 0; role < kSdkRoleCount; ++role)
        EXPECT_FALSE(Binder().IsBound(static_cast<SdkRole>(role)));

    EXPECT_EQ(SdkElapsedTime(), 0.0f);
    EXPECT_EQ(SdkFindDataRef("sim/flightmodel/position/theta"), nullptr);
    int dummy = 0;
    XPLMDataRef ref = &dummy;  // a handle the SDK never gave must not be touched either
    EXPECT_EQ(SdkGetInt(ref), 0);
    EXPECT_EQ(SdkGetFloat(ref), 0.0f);
    EXPECT_EQ(SdkGetDouble(ref), 0.0);
    EXPECT_EQ(SdkGetDataRefTypes(ref), 0);
    // The outputs start non-zero so that the check can tell a wrapper that clears them from one
    // that merely returns. An unbound array getter returns 0 elements yet still zeroes the range
    // asked for.
    float values[3] = {1, 2, 3};
    EXPECT_EQ(SdkGetFloatArray(ref, values, 0, 3), 0);
    EXPECT_EQ(values[0] + values[1] + values[2], 0.0f);
    int ints[2] = {4, 5};
    EXPECT_EQ(SdkGetIntArray(ref, ints, 0, 2), 0);
    EXPECT_EQ(ints[0] + ints[1], 0);
    // Unbound conversions must write all three outputs, so a caller that ignores the missing SDK
    // reads 0 and not its own leftovers.
    double lat = 9, lon = 9, elev = 9;
    SdkLocalToWorld(1, 2, 3, &lat, &lon, &elev);
    EXPECT_EQ(lat + lon + elev, 0.0);
    SdkWorldToLocal(30, 120, 5, &lat, &lon, &elev);
    EXPECT_EQ(lat + lon + elev, 0.0);
    EXPECT_EQ(SdkRegisterHotKey(
                  XPLM_VK_F8, xplm_DownFlag, "x", [](void*) {}, nullptr),
              nullptr);
    EXPECT_EQ(SdkRegisterDrawCallback([](XPLMDrawingPhase, int, void*) { return 1; }, xplm_Phase_Objects, 0,
                                      nullptr),
              0);
    EXPECT_EQ(SdkCreateWindow(0, 10, 10, 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    int a = 5, b = 5;
    XPLMHostApplicationID c = 5;
    SdkGetVersions(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0);
    SdkGetScreenSize(&a, &b);
    EXPECT_EQ(a + b, 0);
    XPLMCameraControlDuration mode = 3;
    EXPECT_EQ(SdkIsCameraControlled(&mode), 0);
    EXPECT_EQ(mode, 0);
    // The stale text shows that both buffers are made empty strings. The arrays have the sizes the
    // wrappers expect, kSdkFileNameSize and kSdkPathSize, and a smaller buffer would break that
    // agreement.
    char file[kSdkFileNameSize] = "stale", path[kSdkPathSize] = "stale";
    SdkGetAircraftModel(0, file, path);
    EXPECT_STREQ(file, "");
    EXPECT_STREQ(path, "");
    SdkGetSystemPath(path);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SdkFindCommand("sim/view/free_camera"), nullptr);
    // These wrappers return nothing that is checked. The test is that each call comes back without
    // using the made-up handle or the null pointers, and that dummy behind the handle is still 0.
    SdkSetInt(ref, 1);
    SdkSetFloatArray(ref, values, 0, 3);
    SdkSetIntArray(ref, ints, 0, 2);
    SdkTakeCamera(xplm_ControlCameraUntilViewChanges, nullptr, nullptr);
    SdkCommandButtonPress(xplm_joy_v_fr1);
    SdkSetGraphicsState(0, 1, 1, 0, 0, 1, 1);
    SdkDrawText(values, 0, 0, "x");
    SdkDebugString("x");
    EXPECT_EQ(dummy, 0);
}

// The table unscrambles to the published names, one distinct name per role.
TEST(UnboundSdkTest, NameTableUnscramblesToThePublishedNames)
{
    char name[SdkNames::kMaxName];
    const struct
    {
        SdkRole role;
        const char* name;
    } kCases[] = {
        {SdkRole::ElapsedTime, "XPLMGetElapsedTime"},
        {SdkRole::RegisterFlightLoop, "XPLMRegisterFlightLoopCallback"},
        {SdkRole::FindDataRef, "XPLMFindDataRef"},
        {SdkRole::GetFloatArray, "XPLMGetDatavf"},
        {SdkRole::SetIntArray, "XPLMSetDatavi"},
        {SdkRole::TakeCamera, "XPLMControlCamera"},
        {SdkRole::DrawTranslucentBox, "XPLMDrawTranslucentDarkBox"},
        {SdkRole::DrawText, "XPLMDrawString"},
        {SdkRole::GetAircraftModel, "XPLMGetNthAircraftModel"},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(SdkNames::EntryName(c.role, name));
        EXPECT_STREQ(name, c.name);
    }
    std::string seen;
    for (int role = 0; role < kSdkRoleCount; ++role) {
        ASSERT_TRUE(SdkNames::EntryName(static_cast<SdkRole>(role), name));
        ASSERT_EQ(std::strncmp(name, "XPLM", 4), 0) << name;
        // The bars make the search match whole names only. Without them a shorter name such as
        // XPLMGetData would be found inside XPLMGetDatavf and wrongly count as a repeat.
        const std::string key = std::string("|") + name + "|";
        EXPECT_EQ(seen.find(key), std::string::npos) << name;
        seen += key;
    }
    // Count marks the end of the roles and has no entry, so the lookup must refuse it and not read
    // past the table.
    EXPECT_FALSE(SdkNames::EntryName(SdkRole::Count, name));
    ASSERT_TRUE(SdkNames::WindowsLibraryName(name));
    EXPECT_STREQ(name, "XPLM_64.dll");
}

}  // namespace
