#include <algorithm>
#include <cmath>
#include <random>

#include "GimbalHostFixture.h"

using namespace GimbalRecords;

class GimbalPluginTest : public GimbalHostFixture
{
protected:
    void Start(bool target = false, bool integral = false)
    {
        WriteConfig(target, integral);
        StartHost();
    }

    static std::vector<int> Yaws(const std::vector<StatusWords>& s)
    {
        std::vector<int> out;
        for (const auto& w : s)
            out.push_back(w.yawTenths);
        return out;
    }
};

TEST_F(GimbalPluginTest, F8TakesTheCameraAndStatusFollowsEveryFrame)
{
    Start();
    ASSERT_EQ(1u, host_->Plugins().size());
    EXPECT_EQ("Vaskel Gimbal Simu", host_->Plugins()[0].name);
    EXPECT_EQ("Vaskel.XPlaneSimu.Gimbal", host_->Plugins()[0].signature);
    EXPECT_EQ("A plugin that adds simulate Gimbal.", host_->Plugins()[0].description);
    EXPECT_EQ(std::vector<std::string>{"Start Pelmar Gimbal Plugin "}, host_->HotKeys());
    EXPECT_TRUE(host_->MissedDataRefs().empty());  // the twelve look-ups use published names

    // Records are stored, but nothing moves or is sent until F8.
    EXPECT_TRUE(Step(10).empty());
    EXPECT_FALSE(host_->Camera().controlled);

    TakeCamera();
    // Button 44 put the simulator in the outside view before the gimbal took the camera.
    EXPECT_EQ(std::vector<int>{44}, host_->ButtonPresses());
    EXPECT_TRUE(host_->ButtonsHeld().empty());  // pressed and released
    EXPECT_EQ(simhost::SimView::Outside, host_->Camera().view);
    const auto status = Step(50);
    ASSERT_EQ(50u, status.size());
    for (const auto& w : status) {
        EXPECT_EQ(0, w.trackingFlag);
        EXPECT_EQ(0, w.yawTenths);
        EXPECT_EQ(0, w.pitchTenths);
    }
    EXPECT_EQ(1.0f, host_->Camera().zoom);
    EXPECT_TRUE(TrackerCommands().empty());
}

TEST_F(GimbalPluginTest, YawFollowsTheRateCommandAndWrapsAt360)
{
    Start();
    TakeCamera();
    Step(2);
    SendCommand(0, 10000);  // 30 deg/s to the right, from the frame that takes it
    const auto two = Step(100);
    ASSERT_EQ(100u, two.size());
    // Two seconds and the taking frame at 30 deg/s, within one frame's step (0.6 deg) and the word's 0.1 deg.
    EXPECT_NEAR(606, two.back().yawTenths, 7);

    std::vector<int> yaws = Yaws(two);
    for (int y : Yaws(Step(550)))
        yaws.push_back(y);  // 13 s in all: once round
    ASSERT_EQ(650u, yaws.size());
    int wraps = 0;
    for (size_t i = 1; i < yaws.size(); ++i) {
        EXPECT_GE(yaws[i], 0);
        EXPECT_LE(yaws[i], 3598);
        const int step = yaws[i] - yaws[i - 1];
        if (step < -3000) {
            ++wraps;
            EXPECT_LT(yaws[i], 10) << "after " << yaws[i - 1];
        } else if (i > 12) {  // past the first steps' settling
            EXPECT_NEAR(6, step, 1) << i;
        }
    }
    EXPECT_EQ(1, wraps);
    EXPECT_NEAR(3906 - 3600, yaws.back(), 7);
}

TEST_F(GimbalPluginTest, PitchStopsAt45AndMinus100)
{
    Start();
    TakeCamera();
    SendCommand(10000, 0);
    const auto up = Step(150);
    ASSERT_EQ(150u, up.size());
    for (const auto& w : up)
        EXPECT_LE(w.pitchTenths, 450);
    for (size_t i = 100; i < up.size(); ++i)
        EXPECT_EQ(450, up[i].pitchTenths) << i;

    SendCommand(-10000, 0);
    const auto down = Step(300);
    ASSERT_EQ(300u, down.size());
    for (const auto& w : down)
        EXPECT_GE(w.pitchTenths, -1000);
    for (size_t i = 260; i < down.size(); ++i)
        EXPECT_EQ(-1000, down[i].pitchTenths) << i;
}

TEST_F(GimbalPluginTest, ZoomSetsTheFieldOfView)
{
    Start();
    TakeCamera();
    struct Case
    {
        uint8_t zoom;
        int16_t fovTenths;
    };
    // At the simulator's 60 degrees (simhost's default field of view).
    const Case cases[] = {{10, 600}, {20, 322}, {40, 164}, {10, 600}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.fovTenths, SendCommand(0, 0, c.zoom).fovTenths) << int(c.zoom);
        EXPECT_EQ(c.zoom / 10.0f, host_->Camera().zoom);
        // The host renders the field of view the gimbal reports: a point 10 deg
        // right of the line of sight lands where that field of view puts it.
        EXPECT_NEAR(c.fovTenths / 10.0, host_->RenderedFieldOfView(host_->Camera().zoom), 0.11)
            << int(c.zoom);
        double px, py;
        ASSERT_TRUE(host_->ProjectToPixel(100 * std::tan(10 * M_PI / 180), 0, -100 - 1.5, &px, &py));
        const double halfWidth = 192 / 2.0;
        EXPECT_NEAR(halfWidth * std::tan(10 * M_PI / 180) / std::tan(c.fovTenths / 20.0 * M_PI / 180),
                    px - halfWidth, 1.0)
            << int(c.zoom);
    }
}

TEST_F(GimbalPluginTest, TrackerLockSteersTheTargetToTheImageCentre)
{
    Start();
    host_->PlaceAircraft(0, 30, 0);  // 30 m up, nose north
    TakeCamera();
    // A ground point 200 m north and 60 m east: right of and below the centre.
    const double tx = 60, ty = 0, tz = -200;
    const int w = 192, h = 108;
    auto report = [&](uint8_t state) {
        double px, py;
        EXPECT_TRUE(host_->ProjectToPixel(tx, ty, tz, &px, &py));
        TrackerReport r;
        r.state = state;
        r.x = int16_t((px - w / 2.0) / (w / 2.0) * 960);
        r.y = int16_t((h / 2.0 - py) / (h / 2.0) * 540);
        const auto d = EncodeTrackerReport(r);
        sender_.SendTo(thisPort_, d.data(), d.size());
        return r;
    };
    Step(1);
    const TrackerReport first = report(2);
    EXPECT_GT(first.x, 300);
    EXPECT_LT(first.y, -150);
    TrackerReport last;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto s = Step(1);
        ASSERT_EQ(1u, s.size()) << i;
        if (i > 20) {
            EXPECT_EQ(kTrackingFlag, s.back().trackingFlag) << i;
        }
        last = report(2);
    }
    EXPECT_NEAR(0, last.x, 20);
    EXPECT_NEAR(0, last.y, 20);
    const auto status = Step(1);
    ASSERT_EQ(1u, status.size());
    EXPECT_NEAR(std::atan2(60, 200) * 1800 / M_PI, status.back().yawTenths, 10);
    EXPECT_NEAR(-std::atan2(30, std::hypot(200, 60)) * 1800 / M_PI, status.back().pitchTenths, 10);

    // Lock lost: flag and image position cleared, the gimbal holds (no rate command yet).
    report(1);
    Settle();
    const StatusWords lost = StepLast(20);
    EXPECT_EQ(0, lost.trackingFlag);
    EXPECT_NEAR(status.back().yawTenths, lost.yawTenths, 3);
}

TEST_F(GimbalPluginTest, F8AgainOrAViewChangeKeepsTheGimbalState)
{
    Start();
    TakeCamera();
    SendCommand(0, 10000);
    Step(50);
    SendCommand(0, 0);
    const int held = StepLast(30).yawTenths;
    EXPECT_NEAR(300, held, 15);

    TakeCamera();  // F8 again: still controlled, not reset
    EXPECT_NEAR(held, StepLast(5).yawTenths, 1);

    // The user picks another view: one losing-control call, answered without a status.
    host_->ChangeView();
    EXPECT_FALSE(host_->Camera().controlled);
    EXPECT_EQ(simhost::SimView::Forward, host_->Camera().view);
    EXPECT_TRUE(Step(10).empty());
    TakeCamera();
    const auto resumed = Step(5);
    ASSERT_EQ(5u, resumed.size());
    EXPECT_NEAR(held, resumed.back().yawTenths, 1);
    EXPECT_EQ((std::vector<int>{44, 44, 44}), host_->ButtonPresses());
}

TEST_F(GimbalPluginTest, AfterStopNothingIsSent)
{
    Start();
    TakeCamera();
    SendCommand(0, 10000);
    EXPECT_EQ(5u, Step(5).size());
    host_->Stop();
    // The camera went back to the host, which keeps drawing frames.
    EXPECT_FALSE(host_->Camera().controlled);
    host_->Step(20);
    EXPECT_TRUE(seeker_.Drain(20).empty());
    EXPECT_TRUE(tracker_.Drain(5).empty());
    // The endpoint's port is free again.
    EXPECT_TRUE(UdpPeer(thisPort_).Bound());
}

TEST_F(GimbalPluginTest, BadDatagramsChangeNothing)
{
    Start();
    TakeCamera();
    SendCommand(0, 3333);  // 10 deg/s
    Step(50);

    std::mt19937 random(14);
    auto noise = [&](size_t n) {
        std::vector<uint8_t> d(n);
        for (auto& b : d)
            b = uint8_t(random());
        d[0] = 0x13;  // not a type word's low byte
        return d;
    };
    Command fast;
    fast.a = 10000, fast.b = -10000, fast.zoom = 40, fast.mode = 8;
    const auto command = EncodeCommand(fast);
    TrackerReport lock;
    lock.state = 2, lock.x = 900;
    const auto report = EncodeTrackerReport(lock);
    TargetWire::PositionMessage m;
    const std::vector<std::vector<uint8_t>> bad = {
        noise(11),
        noise(200),
        {},
        {0x81},
        {0x81, 0, 0},
        {0x81, 0, 0, 0},
        std::vector<uint8_t>(command.begin(), command.end() - 1),  // short command
        std::vector<uint8_t>(report.begin(), report.end() - 1),    // short report
        {0x82, 0, 0, 0, 0x10, 0x27, 0, 0, 8, 0x22, 40},            // wrong type words
        {0, 0, 0, 0x81, 0x10, 0x27, 0, 0, 8, 0x22, 40},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x27, 0, 0, 8, 0x22, 40},
        {0x90, 0, 0, 0, 2, 0x84, 0x03, 0, 0},
        TargetWire::EncodeTargetRecord(m),  // not in tracker-board mode
    };
    int previous = StepLast(1).yawTenths;
    for (const auto& d : bad) {
        ASSERT_TRUE(sender_.SendTo(thisPort_, d.data(), d.size()));
        Settle();
        const auto s = Step(5);
        ASSERT_EQ(5u, s.size()) << d.size();  // the plug-in keeps running
        EXPECT_NEAR(previous + 10, s.back().yawTenths, 2) << "datagram of " << d.size() << " bytes";
        EXPECT_EQ(0, s.back().pitchTenths);
        EXPECT_EQ(0, s.back().trackingFlag);
        EXPECT_EQ(1.0f, host_->Camera().zoom);
        previous = s.back().yawTenths;
    }
    EXPECT_TRUE(TrackerCommands().empty());

    // Still listening: a good command gets through.
    Send(command);
    Step(10);
    EXPECT_EQ(1u, TrackerCommands(1).size());
    EXPECT_EQ(4.0f, host_->Camera().zoom);
}
