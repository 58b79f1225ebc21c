// The gimbal's zoom against the simulator's own field of view: with the user's
// setting at 60 and at 90 degrees, a target 10 degrees right of the line of
// sight appears in the rendered picture where the field of view the gimbal
// reports to the tracker puts it, at zoom x1 and x2.

#include "GimbalCamera.h"
#include "SimulatorScene.h"

#include <cstdio>

using Renderer = simhost::SimHost::Renderer;

class GimbalFieldOfViewTest : public SimulatorScene, public ::testing::WithParamInterface<double>
{};

TEST_P(GimbalFieldOfViewTest, PointTenDegreesOffLandsWhereTheReportedFieldOfViewPutsIt)
{
    const double simulatorFov = GetParam();
    // The upright square, 3 m, facing the camera.
    StartScene(12000, Renderer::Automatic, simulatorFov, 1, 3);
    // The camera (1.5 m ahead of the aircraft) level with the square's centre,
    // the square (drawn 1 m above its point) clear of the ground.
    host_->PlaceAircraft(0, 4.0, 0);
    const double ahead = 100.0;
    const double east = (ahead - GimbalCamera::kCameraAhead) * std::tan(10 * M_PI / 180);
    PlaceTarget(ahead, east, 3.0);
    TakeCamera();

    for (const uint8_t zoom : {10, 20}) {
        const GimbalRecords::TrackerCommandWords reported = SendCommand(0, 0, zoom);
        const double fov = reported.fovTenths / 10.0;
        const double expected =
            2 * std::atan(std::tan(simulatorFov / 2 * M_PI / 180) / (zoom / 10.0)) * 180 / M_PI;
        EXPECT_NEAR(expected, fov, 0.11) << simulatorFov << " x" << zoom / 10.0;
        Step(5);
        const Box seen =
            Rendered("fov_" + std::to_string(int(simulatorFov)) + "_zoom" + std::to_string(zoom), 4);
        ASSERT_GT(seen.count, 4) << simulatorFov << " x" << zoom / 10.0;
        const double where = kWidth / 2.0 * (1 + std::tan(10 * M_PI / 180) / std::tan(fov / 2 * M_PI / 180));
        std::printf("simulator %.0f deg, zoom x%.1f: reported %.1f deg, expected x %.1f px, seen %.1f px\n",
                    simulatorFov, zoom / 10.0, fov, where, seen.CentreX());
        EXPECT_NEAR(where, seen.CentreX(), 1.5) << simulatorFov << " x" << zoom / 10.0;
        EXPECT_NEAR(kHeight / 2.0, seen.CentreY(), 1.5) << simulatorFov << " x" << zoom / 10.0;
        EXPECT_EQ(zoom / 10.0f, host_->Camera().zoom);
    }
}

INSTANTIATE_TEST_SUITE_P(SimulatorFieldOfView, GimbalFieldOfViewTest, ::testing::Values(60.0, 90.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Degrees" + std::to_string(int(info.param));
                         });
