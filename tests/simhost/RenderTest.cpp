#include "simhost/SimHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stb/stb_image.h>
#include <string>
#include <unistd.h>

namespace {

bool IsRed(const unsigned char* p)
{
    return p[0] > 200 && p[1] < 40 && p[2] < 40;
}

struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
};

Box RedBox(const unsigned char* pixels, int width, int height)
{
    Box box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (IsRed(pixels + (static_cast<size_t>(y) * width + x) * 4)) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The probe draws a red 10 m by 2 m panel 50 m north of the origin, centred 1.5 m up,
// exactly where the host's own camera (on the aircraft at rest) looks.
TEST(RenderTest, DrawCallbackQuadAppearsWhereTheCameraProjectsIt)
{
    simhost::SimHost host;
    host.SetScreenSize(640, 480);
    ASSERT_TRUE(host.AddPlugin(ROLE_PROBE_PATH));
    ASSERT_TRUE(host.Start()) << host.LastError();
    host.Step(1);

    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(host.ProjectToPixel(-5, 2.5, -50, &left, &top));
    ASSERT_TRUE(host.ProjectToPixel(5, 0.5, -50, &right, &bottom));
    EXPECT_NEAR((left + right) / 2, 320, 1);
    EXPECT_NEAR((top + bottom) / 2, 240, 1);

    const std::string png = "/tmp/simhost-render-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(host.SaveFramePng(png));
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 4);
    std::remove(png.c_str());
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    const Box box = RedBox(pixels, width, height);
    EXPECT_NEAR(box.left, left, 2);
    EXPECT_NEAR(box.right + 1, right, 2);
    EXPECT_NEAR(box.top, top, 2);
    EXPECT_NEAR(box.bottom + 1, bottom, 2);
    EXPECT_GT(box.count, static_cast<long>(0.95 * (right - left) * (bottom - top)));
    EXPECT_FALSE(IsRed(pixels));  // corner: sky
    stbi_image_free(pixels);

    // The window's translucent box and text are drawn over the scene too.
    int w = 0, h = 0;
    const std::vector<uint8_t> frame = host.FramePixels(&w, &h);
    ASSERT_EQ(frame.size(), static_cast<size_t>(w) * h * 4);
    const uint8_t* inBox = &frame[(static_cast<size_t>(h - (h - 25)) * w + (w / 2 - 90)) * 4];
    EXPECT_LT(inBox[2], 200);  // darker than the sky behind it
}

TEST(RenderTest, FixedViewAndZoomDecideWhereAPointAppears)
{
    simhost::SimHost host;
    host.SetScreenSize(640, 480);
    simhost::CameraView view;
    view.x = 0, view.y = 1.5f, view.z = 50, view.heading = 0, view.zoom = 1;
    host.SetCamera(view);
    host.Step(1);
    EXPECT_EQ(host.Camera().z, 50);
    double a = 0, b = 0, y = 0;
    // 5 m right of the centre line, 100 m ahead: tan(angle) / tan(30 deg) of the
    // half width (the simulator's default field of view, 60 degrees).
    ASSERT_TRUE(host.ProjectToPixel(5, 1.5, -50, &a, &y));
    EXPECT_NEAR(a, 320 + 320 * (5.0 / 100.0) / std::tan(30.0 * M_PI / 180.0), 0.5);
    EXPECT_FALSE(host.ProjectToPixel(0, 1.5, 60, &b, &y));  // behind the camera
    view.zoom = 2;
    host.SetCamera(view);
    host.Step(1);
    ASSERT_TRUE(host.ProjectToPixel(5, 1.5, -50, &b, &y));
    EXPECT_NEAR(b - 320, 2 * (a - 320), 0.5);
    EXPECT_NEAR(simhost::SimHost::FieldOfView(1, 46), 46.0, 1e-9);
    EXPECT_NEAR(simhost::SimHost::FieldOfView(2, 46), 24.0, 0.1);
    EXPECT_NEAR(host.RenderedFieldOfView(1), 60.0, 1e-9);
    host.FollowAircraft();
    host.Step(1);
    EXPECT_EQ(host.Camera().z, 0);
}

}  // namespace
