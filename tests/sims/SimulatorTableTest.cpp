// VK_Target and VK_Gimbal on the simulators users run: X-Plane 11.41 on
// OpenGL, 11.55 on its modern (Vulkan) driver, 12.00 and 12.1. On each the
// target is drawn (seen by pixels), its position messages reach the ground
// station, and the gimbal's target mode keeps it at the picture's centre.

#include "SimulatorScene.h"

using namespace GimbalRecords;
using Renderer = simhost::SimHost::Renderer;

namespace {

struct Simulator
{
    const char* name;
    int version;
    Renderer renderer;
    bool legacyPhases;  // the OpenGL objects phase runs
};

const Simulator kSimulators[] = {
    {"11.41 OpenGL", 11410, Renderer::OpenGl, true},
    {"11.55 modern", 11550, Renderer::Modern, false},
    {"12.00", 12000, Renderer::Automatic, false},
    {"12.1", 12100, Renderer::Automatic, false},
};

}  // namespace

class SimulatorTableTest : public SimulatorScene, public ::testing::WithParamInterface<Simulator>
{};

TEST_P(SimulatorTableTest, TargetDrawnReportedAndFollowed)
{
    const Simulator& sim = GetParam();
    StartScene(sim.version, sim.renderer);
    EXPECT_EQ(sim.legacyPhases ? 0 : 1, int(host_->Get("sim/graphics/view/using_modern_driver")));
    EXPECT_EQ(sim.version >= 12000 ? 1 : 0, int(host_->Get("sim/graphics/view/is_reverse_float_z")));
    // Where the simulator draws: the objects phase under OpenGL, an instance otherwise.
    EXPECT_EQ(sim.legacyPhases ? 1 : 0, host_->DrawCallbacks()) << sim.name;

    PlaceTarget(150, 20);
    TakeCamera();
    SendCommand(0, 0, 10, kModeLockCentre);

    // Hidden, the target still reports and the gimbal still follows it.
    StepPaced(300);
    const auto reports = Reports();
    ASSERT_GE(reports.size(), 20u) << sim.name;
    const TargetWire::PositionMessage where = reports.back();
    EXPECT_NEAR(Latitude(150), where.latitude * 1e-7, 2e-7) << sim.name;
    EXPECT_NEAR(Longitude(20), where.longitude * 1e-7, 2e-7) << sim.name;
    EXPECT_EQ(kTrackingFlag, StepLast(1).trackingFlag) << sim.name;
    double px = 0, py = 0;
    ASSERT_TRUE(Where(where, &px, &py));
    EXPECT_NEAR(kWidth / 2.0, px, 4) << sim.name;
    EXPECT_NEAR(kHeight / 2.0, py, 4) << sim.name;

    // Shown, it is in the picture, at the centre.
    const std::string png = std::string("table_") + std::to_string(sim.version) +
                            (sim.renderer == Renderer::OpenGl ? "_opengl" : "_modern");
    const Box seen = Rendered(png);
    ASSERT_GT(seen.count, 20) << sim.name;
    EXPECT_NEAR(kWidth / 2.0, seen.CentreX(), 5) << sim.name;
    EXPECT_NEAR(kHeight / 2.0, seen.CentreY(), 5) << sim.name;
    EXPECT_EQ(sim.legacyPhases ? 0 : 1, host_->PlacedObjectInstances()) << sim.name;
    EXPECT_EQ(0, host_->IncompleteCameraPoses()) << sim.name;

    // Hidden again: nothing drawn, and the instance is gone.
    ToTarget(TargetWire::EncodeShow(0));
    Step(2);
    EXPECT_EQ(0, host_->PlacedObjectInstances()) << sim.name;
    host_->Stop();
    EXPECT_EQ(0, host_->LoadedObjects()) << sim.name;  // every load balanced
    EXPECT_EQ(0, host_->FlightLoops()) << sim.name;
    EXPECT_EQ(0, host_->DrawCallbacks()) << sim.name;
}

INSTANTIATE_TEST_SUITE_P(Simulators, SimulatorTableTest, ::testing::ValuesIn(kSimulators),
                         [](const ::testing::TestParamInfo<Simulator>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
