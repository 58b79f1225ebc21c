#include "Sdk.h"
#include "SdkNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// This executable does not contain the SDK layer, so binding finds nothing
// and every wrapper must do nothing and yield 0.
TEST(UnboundSdkTest, EveryWrapperYieldsZeroWithoutTheSdk)
{
    EXPECT_EQ(BindSdk(), 0);
    for (int role = 0; role < kSdkRoleCount; ++role)
        EXPECT_FALSE(Binder().IsBound(static_cast<SdkRole>(role)));

    EXPECT_EQ(SdkElapsedTime(), 0.0f);
    EXPECT_EQ(SdkFindDataRef("sim/flightmodel/position/theta"), nullptr);
    int dummy = 0;
    VkDataRef ref = &dummy;  // a handle the SDK never gave must not be touched either
    EXPECT_EQ(SdkGetInt(ref), 0);
    EXPECT_EQ(SdkGetFloat(ref), 0.0f);
    EXPECT_EQ(SdkGetDouble(ref), 0.0);
    float values[3] = {1, 2, 3};
    EXPECT_EQ(SdkGetFloatArray(ref, values, 0, 3), 0);
    EXPECT_EQ(values[0] + values[1] + values[2], 0.0f);
    double lat = 9, lon = 9, elev = 9;
    SdkLocalToWorld(1, 2, 3, &lat, &lon, &elev);
    EXPECT_EQ(lat + lon + elev, 0.0);
    SdkWorldToLocal(30, 120, 5, &lat, &lon, &elev);
    EXPECT_EQ(lat + lon + elev, 0.0);
    EXPECT_EQ(SdkRegisterHotKey(119, 8, "x", [](void*) {}, nullptr), nullptr);
    EXPECT_EQ(SdkRegisterDrawCallback([](int, int, void*) { return 1; }, 20, 0, nullptr), 0);
    EXPECT_EQ(SdkCreateWindow(0, 10, 10, 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    int a = 5, b = 5, c = 5;
    SdkGetVersions(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0);
    SdkGetScreenSize(&a, &b);
    EXPECT_EQ(a + b, 0);
    char path[16] = "stale";
    EXPECT_EQ(SdkGetAircraftPath(path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    SdkSetInt(ref, 1);
    SdkSetFloatArray(ref, values, 0, 3);
    SdkTakeCamera(1, nullptr, nullptr);
    SdkCommandButtonPress(44);
    SdkSetGraphicsState(0, 1, 1, 0, 0, 1, 1);
    SdkDrawText(values, 0, 0, "x");
    EXPECT_EQ(dummy, 0);
}

TEST(UnboundSdkTest, NameTableUnscramblesToDistinctNames)
{
    char name[SdkNames::kMaxName];
    ASSERT_TRUE(SdkNames::LibraryName(0, name));
    EXPECT_STREQ(name, "libtolvosim_core.so");
    ASSERT_TRUE(SdkNames::LibraryName(1, name));
    EXPECT_STREQ(name, "libtolvosim_view.so");
    EXPECT_FALSE(SdkNames::LibraryName(2, name));
    std::string seen;
    for (int role = 0; role < kSdkRoleCount; ++role) {
        const int library = SdkNames::EntryName(static_cast<SdkRole>(role), name);
        ASSERT_GE(library, 0);
        ASSERT_LT(library, SdkNames::kLibraryCount);
        ASSERT_EQ(std::strncmp(name, "tvs_", 4), 0) << name;
        const std::string key = std::string("|") + name + "|";
        EXPECT_EQ(seen.find(key), std::string::npos) << name;
        seen += key;
    }
}

} // namespace
