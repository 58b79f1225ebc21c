// The gimbal loop end to end: the gimbal-line and tracker-board emulators on
// pseudo-terminals, the console's gimbal and tracker links, simhost with
// VK_Gimbal controlling the camera.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ConnectHelper.h"
#include "GimbalLineEmulator.h"
#include "GpsTime.h"
#include "OpenListener.h"
#include "RelayHandlers.h"
#include "TrackerBoardEmulator.h"
#include "wire/TrackerBoard.h"
#include "UdpPeer.h"
#include "simhost/SimHost.h"
#include "udphandler.h"

namespace {

constexpr int kF8 = 119;
constexpr double kFrame = 0.02;

struct Opened : OpenListener
{
    int ports = 0, udps = 0, failures = 0;
    void portOpened(ConnectHelper*, bool ok) override { ++ports, failures += !ok; }
    void udpOpened(ConnectHelper*, bool ok) override { ++udps, failures += !ok; }
};

class GimbalLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvo_gimbal_loop_XXXXXX";
        dir_ = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(gimbalLine_.openPty("", error)) << error;
        ASSERT_TRUE(boardLine_.openPty("", error)) << error;
    }

    void TearDown() override
    {
        lineEmulator_.stop();
        board_.stop();
        host_.reset();
        gimbalLink_.reset();
        trackerLink_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Opens both console links, writes the plug-in's configuration towards
    // them and starts simhost with VK_Gimbal holding the camera.
    void Start(const GimbalLineEmulator::Options& line, const TrackerBoardEmulator::Options& board)
    {
        const uint16_t pluginPort = UdpPeer::FreePort();
        const QString remote = QString::number(pluginPort);
        gimbalLink_.reset(new ConnectHelper(&opened_));
        trackerLink_.reset(new ConnectHelper(&opened_));
        gimbalLink_->openGimbalSerial(QString::fromStdString(gimbalLine_.slaveName()), 115200);
        gimbalLink_->openGimbalUdp("127.0.0.1", "0", remote);
        trackerLink_->openTrackerSerial(QString::fromStdString(boardLine_.slaveName()), 115200);
        trackerLink_->openTrackerUdp("127.0.0.1", "0", remote);
        ASSERT_TRUE(Pump(3000, [&] { return opened_.ports == 2 && opened_.udps == 2; }));
        ASSERT_EQ(0, opened_.failures);

        std::ofstream cfg(dir_ / "GimbalSimu.cfg", std::ios::binary);
        cfg << "ThisPort=" << pluginPort
            << "\r\nTrackerIP=127.0.0.1\r\nTrackerPort=" << trackerLink_->datagramHandler()->boundPort()
            << "\r\nSeekerIP=127.0.0.1\r\nSeekerPort=" << gimbalLink_->datagramHandler()->boundPort()
            << "\r\nIsTarget=0\r\nIsIntegra=0\r\n";
        cfg.close();

        host_.reset(new simhost::SimHost);
        host_->SetSimulatorFolder(dir_.string());
        host_->SetReferencePoint(31.5, 120.25, 0);
        host_->SetFrameTime(kFrame);
        host_->SetRealTime(true);
        host_->SetRendering(false);
        host_->SetScreenSize(192, 108);
        host_->SetAircraftKind(simhost::AircraftKind::CommandStore);
        ASSERT_TRUE(host_->AddPlugin(VK_GIMBAL_PLUGIN));
        ASSERT_TRUE(host_->Start()) << host_->LastError();
        ASSERT_EQ(1, host_->PressHotKey(kF8));

        std::string error;
        ASSERT_TRUE(lineEmulator_.start(gimbalLine_, line, error)) << error;
        ASSERT_TRUE(board_.start(boardLine_, board, error)) << error;
    }

    // Steps simulator frames (paced to the wall clock) and the console's event
    // loop until check holds or ms have passed.
    bool Pump(
        int ms, const std::function<bool()>& check = [] { return false; })
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (host_)
                host_->Step(1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (check())
                return true;
        }
        return check();
    }

    // Sends a mode request until done holds, at most three times. The plug-in
    // keeps only the newest gimbal command of each frame, so a request followed
    // by the next regular command before a frame that was held up is lost there.
    bool Request(const std::function<void()>& send, const std::function<bool()>& done)
    {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            send();
            if (Pump(1000, done)) {
                if (attempt > 1)
                    std::printf("request taken on attempt %d\n", attempt);
                return true;
            }
        }
        return false;
    }

    // The gimbal-line emulator's latest feedback, with the simulated time it was read at.
    struct Sample
    {
        double time;
        GimbalLineEmulator::Feedback f;
    };
    Sample Read()
    {
        Sample s{host_->ElapsedTime(), {}};
        EXPECT_TRUE(lineEmulator_.latest(s.f));
        return s;
    }
    // Degrees per second between two samples.
    static double YawRate(const Sample& a, const Sample& b)
    {
        return (b.f.yaw - a.f.yaw) / (b.time - a.time);
    }
    static double PitchRate(const Sample& a, const Sample& b)
    {
        return (b.f.pitch - a.f.pitch) / (b.time - a.time);
    }

    std::filesystem::path dir_;
    SerialLine gimbalLine_, boardLine_;
    GimbalLineEmulator lineEmulator_;
    TrackerBoardEmulator board_;
    Opened opened_;
    std::unique_ptr<ConnectHelper> gimbalLink_, trackerLink_;
    std::unique_ptr<simhost::SimHost> host_;
};

GimbalLineEmulator::Options LineOptions(int16_t pitchRate, int16_t yawRate)
{
    GimbalLineEmulator::Options o;
    o.rateHz = 50;
    o.navigation = {31.5123456, 120.2543210, 512.5, GpsTime{2019, 3, 4, 5, 41, 15}.pack()};
    o.pitchRate = pitchRate;
    o.yawRate = yawRate;
    return o;
}

TEST_F(GimbalLoop, FeedbackAnglesFollowTheCommandedRates)
{
    // 3333 is 10 degrees per second to the right.
    Start(LineOptions(0, 3333), TrackerBoardEmulator::Options{});
    ASSERT_TRUE(Pump(3000, [&] {
        GimbalLineEmulator::Feedback f;
        return lineEmulator_.latest(f) && f.yaw > 2;
    })) << "no feedback with a moving yaw at the gimbal line";
    const Sample a = Read();
    Pump(2000);
    const Sample b = Read();
    EXPECT_NEAR(10.0, YawRate(a, b), 1.5) << a.f.yaw << " -> " << b.f.yaw;
    EXPECT_NEAR(0.0, b.f.pitch, 0.05);
    EXPECT_FALSE(b.f.tracking);

    // Now down at 10 degrees per second; the yaw holds.
    lineEmulator_.setRates(-3333, 0);
    Pump(500);
    const Sample c = Read();
    Pump(1500);
    const Sample d = Read();
    EXPECT_NEAR(-10.0, PitchRate(c, d), 1.5) << c.f.pitch << " -> " << d.f.pitch;
    EXPECT_NEAR(c.f.yaw, d.f.yaw, 0.2);
    const GimbalLineEmulator::Stats st = lineEmulator_.stats();
    EXPECT_EQ(0u, st.feedbackBad);
    std::printf("feedback frames %llu, yaw %.2f -> %.2f deg, pitch %.2f -> %.2f deg\n",
                (unsigned long long)st.feedbackGood, a.f.yaw, b.f.yaw, c.f.pitch, d.f.pitch);
}

TEST_F(GimbalLoop, TrackerLockSteersTheGimbalAndLockRequestsReachTheBoard)
{
    TrackerBoardEmulator::Options board;
    board.locked = true;
    board.x = 240;  // right of the centre: the tracking law turns the gimbal right
    board.y = 0;
    Start(LineOptions(0, 0), board);

    // Locked: tracking flag at the gimbal line, the yaw moves with no rate commanded.
    ASSERT_TRUE(Pump(3000, [&] {
        GimbalLineEmulator::Feedback f;
        return lineEmulator_.latest(f) && f.tracking && f.yaw > 2;
    })) << "the board's lock did not steer the gimbal";
    const Sample a = Read();
    Pump(1000);
    const Sample b = Read();
    EXPECT_GT(YawRate(a, b), 3.0);
    EXPECT_EQ(0x55, b.f.status);

    // The FCS releases (mode item 18): the board is told, and the gimbal stops.
    ASSERT_TRUE(Request([&] { lineEmulator_.sendMode(18, 0, 0); },
                        [&] { return board_.stats().releaseFrames >= 1 && !board_.locked(); }));
    ASSERT_TRUE(Pump(2000, [&] {
        GimbalLineEmulator::Feedback f;
        return lineEmulator_.latest(f) && !f.tracking;
    }));
    Pump(200);
    const Sample c = Read();
    Pump(1000);
    const Sample d = Read();
    EXPECT_NEAR(c.f.yaw, d.f.yaw, 0.2);

    // The FCS asks for a lock at (2000, -1000): the plug-in's tracker command
    // becomes a lock frame at pixel (192, 54) with y counted downwards.
    int16_t x = 0, y = 0;
    ASSERT_TRUE(
        Request([&] { lineEmulator_.sendMode(3, 2000, -1000); }, [&] { return board_.locked(&x, &y); }))
        << "no lock frame at the board: release " << board_.stats().releaseFrames << ", lock "
        << board_.stats().lockFrames << ", default lock " << board_.stats().defaultLockFrames;
    EXPECT_EQ(192, x);
    EXPECT_EQ(54, y);
    ASSERT_TRUE(Pump(3000, [&] {
        GimbalLineEmulator::Feedback f;
        return lineEmulator_.latest(f) && f.tracking;
    }));
    const Sample e = Read();
    Pump(1000);
    const Sample f = Read();
    EXPECT_GT(YawRate(e, f), 3.0);
    EXPECT_LT(PitchRate(e, f), -1.0);

    const TrackerBoardEmulator::Stats st = board_.stats();
    EXPECT_EQ(0u, st.badFrames);
    EXPECT_EQ(0u, st.skippedBytes);
    EXPECT_GE(st.releaseFrames, 2u);
    EXPECT_GE(st.lockFrames, 1u);
    std::printf("board frames: release %llu, lock %llu, default lock %llu, status %llu\n",
                (unsigned long long)st.releaseFrames, (unsigned long long)st.lockFrames,
                (unsigned long long)st.defaultLockFrames, (unsigned long long)st.statusFrames);
}

TEST_F(GimbalLoop, StatusFrameEvery500MsCarriesThePositionFromTheNavigationItems)
{
    std::mutex mutex;
    std::vector<int64_t> arrivals;
    board_.setFrameHook([&](TrackerBoardEmulator::Kind kind, const uint8_t*, int64_t ns) {
        if (kind != TrackerBoardEmulator::Kind::Status)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        arrivals.push_back(ns);
    });
    Start(LineOptions(0, 3333), TrackerBoardEmulator::Options{});
    Pump(6000, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return arrivals.size() >= 11;
    });
    std::vector<double> intervals;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 1; i < arrivals.size(); ++i)
            intervals.push_back((arrivals[i] - arrivals[i - 1]) / 1e6);
    }
    ASSERT_GE(intervals.size(), 10u);
    std::printf("status frame intervals (ms):");
    for (double ms : intervals)
        std::printf(" %.1f", ms);
    std::printf("\n");
    // Every 500 ms, within one 50 ms tick, over the whole run: a single frame
    // held up by a busy machine shifts the mean by a tenth of its delay only.
    double sum = 0;
    for (double ms : intervals)
        sum += ms;
    EXPECT_NEAR(500.0, sum / intervals.size(), 50.0);

    TrackerBoardEmulator::BoardStatus s;
    ASSERT_TRUE(board_.latestStatus(s));
    EXPECT_EQ(2019, s.year);
    EXPECT_EQ(3, s.month);
    EXPECT_EQ(4, s.day);
    EXPECT_EQ(5, s.hour);
    EXPECT_EQ(41, s.minute);
    EXPECT_EQ(15, s.second);
    EXPECT_NEAR(31.5123456, s.latitude, 1e-7);
    EXPECT_NEAR(120.2543210, s.longitude, 1e-7);
    EXPECT_NEAR(512.5, s.altitude, 1e-3);
    // The gimbal's angles as the plug-in last reported them: turning right, level.
    GimbalLineEmulator::Feedback f;
    ASSERT_TRUE(lineEmulator_.latest(f));
    EXPECT_NEAR(f.yaw, s.yaw, 6.0);
    EXPECT_GT(s.yaw, 1.0f);
    EXPECT_NEAR(0.0, s.pitch, 0.05);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    registerRelayHandlers();
    return RUN_ALL_TESTS();
}
