// simhost as strict as the simulators it stands for, each rule against what a
// lenient host would let through: drawing phases by renderer, the view
// references' types and writability, the field of view it renders with, the
// undefined camera record, the plane-loaded message, objects and instances,
// and names no simulator publishes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "simhost/SimHost.h"
#include "xplm/Xplm.h"

#include <GL/gl.h>

using Renderer = simhost::SimHost::Renderer;

namespace {

int g_draws;

int CountDraw(XPLMDrawingPhase, int, void*)
{
    ++g_draws;
    return 1;
}

class StrictHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vk_strict_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override
    {
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Start(int version, Renderer renderer = Renderer::Automatic, int width = 160, int height = 120)
    {
        host_.reset(new simhost::SimHost);
        host_->SetVersions(version);
        host_->SetRenderer(renderer);
        host_->SetSimulatorFolder(dir_.string());
        host_->SetScreenSize(width, height);
        host_->SetAircraftKind(simhost::AircraftKind::CommandStore);
        ASSERT_TRUE(host_->Start()) << host_->LastError();
    }

    std::filesystem::path dir_;
    std::unique_ptr<simhost::SimHost> host_;
};

}  // namespace

TEST_F(StrictHostTest, DrawingPhasesExistAsTheRendererHasThem)
{
    struct Case
    {
        int version;
        Renderer renderer;
        int phase;
        int registered;
    };
    const Case cases[] = {
        // 11.41 on OpenGL: the legacy 3-D phases, no modern 3-D phase yet.
        {11410, Renderer::OpenGl, xplm_Phase_Objects, 1},
        {11410, Renderer::OpenGl, xplm_Phase_Modern3D, 0},
        {11410, Renderer::OpenGl, xplm_Phase_Window, 1},
        // 11.55 on OpenGL has both; on the modern driver the legacy ones are gone.
        {11550, Renderer::OpenGl, xplm_Phase_Objects, 1},
        {11550, Renderer::OpenGl, xplm_Phase_Modern3D, 1},
        {11550, Renderer::Modern, xplm_Phase_Objects, 0},
        {11550, Renderer::Modern, xplm_Phase_Terrain, 0},
        {11550, Renderer::Modern, xplm_Phase_Modern3D, 1},
        {11550, Renderer::Modern, xplm_Phase_Window, 1},
        // 12: modern only.
        {12000, Renderer::Automatic, xplm_Phase_Objects, 0},
        {12000, Renderer::Automatic, xplm_Phase_Modern3D, 1},
        {12100, Renderer::Modern, xplm_Phase_LastScene, 0},
        {12100, Renderer::Modern, xplm_Phase_Gauges, 1},
        // Numbers that are no phase at all, and the removed map phases.
        {11410, Renderer::OpenGl, 7, 0},
        {12000, Renderer::Automatic, 100, 0},
    };
    for (const Case& c : cases) {
        Start(c.version, c.renderer);
        g_draws = 0;
        const int result = XPLMRegisterDrawCallback(&CountDraw, c.phase, 0, nullptr);
        EXPECT_EQ(c.registered, result) << c.version << " phase " << c.phase;
        host_->Step(3);
        // A registered callback runs every frame; a refused one never.
        EXPECT_EQ(3 * c.registered, g_draws) << c.version << " phase " << c.phase;
        EXPECT_EQ(c.registered, XPLMUnregisterDrawCallback(&CountDraw, c.phase, 0, nullptr));
        host_.reset();
    }
}

TEST_F(StrictHostTest, OnlyRenderersThatExistForTheVersion)
{
    for (const auto& c : {std::make_pair(12000, Renderer::OpenGl), std::make_pair(11410, Renderer::Modern)}) {
        host_.reset(new simhost::SimHost);
        host_->SetVersions(c.first);
        host_->SetRenderer(c.second);
        EXPECT_FALSE(host_->Start()) << c.first;
        EXPECT_FALSE(host_->LastError().empty());
        host_.reset();
    }
}

TEST_F(StrictHostTest, ViewReferencesHaveTheirPublishedTypesAndWritability)
{
    struct Ref
    {
        const char* name;
        XPLMDataTypeID types;
        int writable;
    };
    const Ref refs[] = {
        {"sim/graphics/view/using_modern_driver", xplmType_Int, 0},
        {"sim/graphics/view/is_reverse_float_z", xplmType_Int, 0},
        {"sim/graphics/view/field_of_view_deg", xplmType_Float, 1},
        {"sim/graphics/view/window_width", xplmType_Int, 0},
        {"sim/graphics/view/window_height", xplmType_Int, 0},
    };
    const struct
    {
        int version;
        Renderer renderer;
        int modern, reverse;
    } modes[] = {
        {11410, Renderer::OpenGl, 0, 0}, {11550, Renderer::Modern, 1, 0}, {12000, Renderer::Automatic, 1, 1}};
    for (const auto& m : modes) {
        Start(m.version, m.renderer, 320, 200);
        for (const Ref& r : refs) {
            XPLMDataRef ref = XPLMFindDataRef(r.name);
            ASSERT_NE(nullptr, ref) << r.name;
            EXPECT_EQ(r.types, XPLMGetDataRefTypes(ref)) << r.name;
            EXPECT_EQ(r.writable, XPLMCanWriteDataRef(ref)) << r.name;
        }
        host_->Step(1);
        EXPECT_EQ(m.modern, XPLMGetDatai(XPLMFindDataRef(refs[0].name))) << m.version;
        EXPECT_EQ(m.reverse, XPLMGetDatai(XPLMFindDataRef(refs[1].name))) << m.version;
        // Read-only: a write changes nothing; a float read of an int gives 0.
        XPLMSetDatai(XPLMFindDataRef(refs[0].name), 1 - m.modern);
        EXPECT_EQ(m.modern, XPLMGetDatai(XPLMFindDataRef(refs[0].name)));
        XPLMSetDatai(XPLMFindDataRef(refs[3].name), 100);
        EXPECT_EQ(320, XPLMGetDatai(XPLMFindDataRef(refs[3].name)));
        EXPECT_EQ(0.0f, XPLMGetDataf(XPLMFindDataRef(refs[3].name)));
        EXPECT_EQ(200, XPLMGetDatai(XPLMFindDataRef(refs[4].name)));
        host_.reset();
    }
}

TEST_F(StrictHostTest, RendersWithTheFieldOfViewItReports)
{
    Start(12000, Renderer::Automatic, 640, 480);
    XPLMDataRef fov = XPLMFindDataRef("sim/graphics/view/field_of_view_deg");
    EXPECT_FLOAT_EQ(60.0f, XPLMGetDataf(fov));
    simhost::CameraView view;
    view.x = 0, view.y = 1.5f, view.z = 0, view.zoom = 1;
    host_->SetCamera(view);
    for (const float degrees : {60.0f, 90.0f, 45.0f}) {
        XPLMSetDataf(fov, degrees);
        host_->Step(1);
        EXPECT_NEAR(degrees, host_->RenderedFieldOfView(1), 1e-4);
        // A point 10 degrees right of the line of sight, 100 m ahead.
        double px = 0, py = 0;
        ASSERT_TRUE(host_->ProjectToPixel(100 * std::tan(10 * M_PI / 180), 1.5, -100, &px, &py));
        EXPECT_NEAR(320 * (1 + std::tan(10 * M_PI / 180) / std::tan(degrees / 2 * M_PI / 180)), px, 0.5)
            << degrees;
    }
}

namespace {
// A red square 20 m ahead of a camera 1 m up looking north, above the horizon
// (only sky behind it), drawn with the conventional depth test (LESS against
// a buffer cleared to 1).
int ConventionalDepthSquare(XPLMDrawingPhase, int, void*)
{
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 1, 1);
    glDepthFunc(GL_LESS);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-3, 2, -20);
    glVertex3f(3, 2, -20);
    glVertex3f(3, 6, -20);
    glVertex3f(-3, 6, -20);
    glEnd();
    return 1;
}

int RedPixels(const std::vector<uint8_t>& rgba)
{
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] < 60 ? 1 : 0;
    return n;
}
}  // namespace

// X-Plane 12 renders its 3-D scene with reversed floating-point depth (and
// says so in is_reverse_float_z): drawing that assumes the conventional depth
// test there fails against the cleared buffer, as it did for the target in
// the modern phase.
TEST_F(StrictHostTest, TwelveRendersWithReversedDepth)
{
    for (const auto& c : {std::make_pair(11550, 1), std::make_pair(12000, 0)}) {
        Start(c.first, Renderer::Modern, 160, 120);
        simhost::CameraView view;
        view.x = 0, view.y = 1, view.z = 0, view.zoom = 1;
        host_->SetCamera(view);
        ASSERT_EQ(1, XPLMRegisterDrawCallback(&ConventionalDepthSquare, xplm_Phase_Modern3D, 0, nullptr));
        host_->Step(1);
        int w = 0, h = 0;
        const int red = RedPixels(host_->FramePixels(&w, &h));
        if (c.second)
            EXPECT_GT(red, 100) << c.first;
        else
            EXPECT_EQ(0, red) << c.first;
        XPLMUnregisterDrawCallback(&ConventionalDepthSquare, xplm_Phase_Modern3D, 0, nullptr);
        host_.reset();
    }
}

namespace {
float g_entry[7];
bool g_setZoom;

int PartialCamera(XPLMCameraPosition_t* position, int losing, void*)
{
    if (!position || losing)
        return 1;
    const float* fields = &position->x;
    for (int i = 0; i < 7; ++i)
        g_entry[i] = fields[i];
    position->x = 0, position->y = 10, position->z = 0;
    position->pitch = 0, position->heading = 0, position->roll = 0;
    if (g_setZoom)
        position->zoom = 1;
    return 1;
}
}  // namespace

TEST_F(StrictHostTest, CameraRecordIsUndefinedOnEntry)
{
    Start(11410, Renderer::OpenGl);
    g_setZoom = false;
    XPLMControlCamera(xplm_ControlCameraUntilViewChanges, &PartialCamera, nullptr);
    host_->Step(1);
    for (float v : g_entry)
        EXPECT_TRUE(std::isnan(v));  // nothing of the last frame's pose is handed in
    // A callback that leaves the zoom unset is caught.
    EXPECT_EQ(1, host_->IncompleteCameraPoses());
    g_setZoom = true;
    host_->Step(2);
    EXPECT_EQ(1, host_->IncompleteCameraPoses());
    EXPECT_FLOAT_EQ(10.0f, host_->Camera().y);
    XPLMDontControlCamera();
}

TEST_F(StrictHostTest, PlaneLoadedIsSentToEnabledPluginsAtStart)
{
    host_.reset(new simhost::SimHost);
    host_->SetSimulatorFolder(dir_.string());
    for (const char* name : {"probe/messages", "probe/from", "probe/message", "probe/param", "probe/enabled"})
        host_->PublishDataRef(name, xplmType_Double, 1, true);
    host_->Set("probe/param", -1);
    ASSERT_TRUE(host_->AddPlugin(MESSAGE_PROBE_PATH));
    ASSERT_TRUE(host_->Start()) << host_->LastError();
    EXPECT_EQ(1, host_->Get("probe/messages"));
    EXPECT_EQ(XPLM_MSG_PLANE_LOADED, host_->Get("probe/message"));
    EXPECT_EQ(0, host_->Get("probe/from"));   // the simulator itself
    EXPECT_EQ(0, host_->Get("probe/param"));  // the user's aircraft
    EXPECT_EQ(1, host_->Get("probe/enabled"));
    EXPECT_EQ(std::vector<int>{XPLM_MSG_PLANE_LOADED}, host_->MessagesSent());
}

TEST_F(StrictHostTest, NamesNoSimulatorPublishesAreNotFound)
{
    Start(12000);
    EXPECT_EQ(nullptr, XPLMFindDataRef("tolvo/control/ch5"));
    host_.reset();
    host_.reset(new simhost::SimHost);
    host_->PublishDataRef("tolvo/control/ch5", xplmType_FloatArray, 8, true);
    ASSERT_TRUE(host_->Start());
    XPLMDataRef ch5 = XPLMFindDataRef("tolvo/control/ch5");
    ASSERT_NE(nullptr, ch5);
    EXPECT_EQ(xplmType_FloatArray, XPLMGetDataRefTypes(ch5));
    EXPECT_EQ(8, XPLMGetDatavf(ch5, nullptr, 0, 0));
}

TEST_F(StrictHostTest, ObjectsAndInstancesAsPublished)
{
    std::filesystem::copy(TARGET_DATA_DIR, dir_ / "Data", std::filesystem::copy_options::recursive);
    {
        std::ofstream bad(dir_ / "Data" / "bad.obj");
        bad << "I\n800\nOBJ\n\nPOINT_COUNTS 3 0 0 3\nVT 0 0 0 0 1 0 0 0\nIDX 0\n";
    }
    Start(12000, Renderer::Automatic, 320, 180);
    EXPECT_EQ(nullptr, XPLMLoadObject("Data/missing.obj"));
    EXPECT_EQ(nullptr, XPLMLoadObject("Data/bad.obj"));    // counts that do not match
    EXPECT_EQ(nullptr, XPLMLoadObject("Data/Tank0.obj"));  // a Wavefront file is no X-Plane object
    XPLMObjectRef tank = XPLMLoadObject("Data/Tank0_xp.obj");
    ASSERT_NE(nullptr, tank);
    EXPECT_EQ(tank, XPLMLoadObject("Data/Tank0_xp.obj"));  // counted twice
    const char* none[] = {nullptr};
    EXPECT_EQ(nullptr, XPLMCreateInstance(nullptr, none));
    XPLMInstanceRef instance = XPLMCreateInstance(tank, none);
    ASSERT_NE(nullptr, instance);

    simhost::CameraView view;
    view.x = 0, view.y = 5, view.z = 0, view.pitch = -10, view.zoom = 1;
    host_->SetCamera(view);
    host_->Step(1);
    int w = 0, h = 0;
    const auto empty = host_->FramePixels(&w, &h);
    // A structure of another size is refused: nothing is placed.
    XPLMDrawInfo_t where{};
    where.structSize = int(sizeof where) - 4;
    where.x = 0, where.y = 0, where.z = -30;
    XPLMInstanceSetPosition(instance, &where, nullptr);
    host_->Step(1);
    EXPECT_EQ(0, host_->PlacedObjectInstances());
    EXPECT_EQ(empty, host_->FramePixels(&w, &h));
    where.structSize = int(sizeof where);
    XPLMInstanceSetPosition(instance, &where, nullptr);
    host_->Step(1);
    EXPECT_EQ(1, host_->PlacedObjectInstances());
    const auto shown = host_->FramePixels(&w, &h);
    int changed = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        changed += std::abs(int(shown[i]) - int(empty[i])) > 40 ? 1 : 0;
    EXPECT_GT(changed, 50);  // the tank, 30 m ahead
    EXPECT_TRUE(host_->SaveFramePng(std::string(SCREENSHOT_DIR) + "/instance.png"));

    XPLMDestroyInstance(instance);
    host_->Step(1);
    EXPECT_EQ(0, host_->ObjectInstances());
    EXPECT_EQ(empty, host_->FramePixels(&w, &h));
    XPLMUnloadObject(tank);
    EXPECT_EQ(1, host_->LoadedObjects());
    XPLMUnloadObject(tank);
    EXPECT_EQ(0, host_->LoadedObjects());
}
