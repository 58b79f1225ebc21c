/*
 * Steps the gimbal camera frame by frame on a clock the test controls and checks its motion, its
 * camera placement and the datagrams it sends. Commands, tracker reports and target records are
 * encoded as datagrams and handed to the inbox, and the camera picks them up in its next Frame
 * call. Results are read from the camera's state, from the placement it fills and from the
 * datagrams and traces FakeGimbalHost records. Make has to come first in a test, since there is no
 * camera before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeGimbalHost.h"
#include "GimbalCamera.h"

using namespace GimbalRecords;

class GimbalCameraTest : public ::testing::Test
{
protected:
    // The inbox and the camera must get the same mode: the inbox decides by it which records it
    // accepts, the camera how it tracks. The host keeps its clock and recordings, so a test that
    // calls Make repeatedly has to reset the host itself.
    void Make(bool targetMode = false, bool integral = false)
    {
        inbox_.Reset();
        inbox_.SetTargetMode(targetMode);
        camera_.reset(new GimbalCamera(inbox_, host_, targetMode, integral));
    }

    // A failed ASSERT in this helper, as in Run, leaves the helper but not the calling test.
    void Give(const Command& c)
    {
        const auto d = EncodeCommand(c);
        ASSERT_TRUE(inbox_.OnDatagram(d.data(), int(d.size())));
    }
    void Give(const TrackerReport& r)
    {
        const auto d = EncodeTrackerReport(r);
        ASSERT_TRUE(inbox_.OnDatagram(d.data(), int(d.size())));
    }

    // a drives pitch and b drives yaw, with 10000 for 30 deg/s. Zoom is in tenths, so 10 is x1.
    static Command Rates(int16_t a, int16_t b, uint8_t zoom = 10)
    {
        Command c;
        c.a = a, c.b = b, c.zoom = zoom;
        return c;
    }

    // frames camera callbacks, 20 ms apart.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so the first frame already has a step of 0.02 s.
            host_.now += 0.02;
            ASSERT_EQ(1, camera_->Frame(&placement_, false));
        }
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no
    // datagram the test is marked failed and default words are returned.
    StatusWords LastStatus() const
    {
        StatusWords w;
        EXPECT_FALSE(host_.status.empty());
        if (!host_.status.empty())
            DecodeStatus(host_.status.back().data(), int(host_.status.back().size()), &w);
        return w;
    }

    // The camera is built on the inbox and the host, so they are declared first and outlive it.
    GimbalInbox inbox_;
    FakeGimbalHost host_;
    std::unique_ptr<GimbalCamera> camera_;
    CameraPlacement placement_;
};

TEST_F(GimbalCameraTest, NoCommandKeepsTheGimbalStillAtNormalZoom)
{
    Make();
    Run(10);
    EXPECT_EQ(0, camera_->State().pitch);
    EXPECT_EQ(0, camera_->State().yaw);
    EXPECT_EQ(1.0f, placement_.zoom);
    EXPECT_EQ(10u, host_.status.size());
    EXPECT_TRUE(host_.tracker.empty());
}

TEST_F(GimbalCameraTest, FullPitchCommandFirstStepThenThirtyThenTheStop)
{
    Make();
    Give(Rates(10000, 0));
    Run(1);
    // The first frame uses dt = 0.02 and the unsettled rate 30 + 0.8 * 30 + 0.08 * 30 * dt.
    EXPECT_NEAR(54.048f * 0.02f, camera_->State().pitch, 1e-4);
    // Lets the higher starting rate settle to 30 deg/s. The ten frames after it last 0.2 s and so
    // add 6 degrees.
    Run(40);
    const float before = camera_->State().pitch;
    Run(10);
    EXPECT_NEAR(30.0f * 0.2f, camera_->State().pitch - before, 0.05);
    // By now about 3 s at 30 deg/s would make 90 degrees, so the stop at 45 has been reached. It
    // must hold exactly while the command keeps pushing.
    Run(100);
    EXPECT_EQ(45.0f, camera_->State().pitch);
    for (int i = 0; i < 20; ++i) {
        Run(1);
        EXPECT_EQ(45.0f, camera_->State().pitch);
        EXPECT_EQ(450, LastStatus().pitchTenths);
    }
    Give(Rates(-10000, 0));
    // From 45 to -100 is 145 degrees, just under 5 s; 300 frames give 6 s.
    Run(300);
    EXPECT_EQ(-100.0f, camera_->State().pitch);
    EXPECT_EQ(-1000, LastStatus().pitchTenths);
}

TEST_F(GimbalCameraTest, YawRateIsTheCommandAtEveryPitch)
{
    // With the aircraft at rest the yaw joint turns at the commanded rate
    // whether the camera looks ahead, steeply down or at the lower stop.
    for (int16_t a : {0, -4444, -10000}) {
        Make();
        // Assigned in place, so the camera just made still refers to this host. The clock goes
        // back to 0 before the camera's first frame.
        host_ = FakeGimbalHost();
        Give(Rates(a, 0));
        // 4 s of motion: pitch stays at 0, reaches about -53, or runs into the stop at -100.
        Run(200);
        const float pitch = camera_->State().pitch;
        Give(Rates(0, 3333));  // 10 deg/s
        // One second to settle, then one second measured, which is why the difference is divided
        // by 1.
        Run(50);
        const float from = camera_->State().yaw;
        Run(50);
        EXPECT_NEAR(10.0f, (camera_->State().yaw - from) / 1.0f, 0.2f) << "pitch " << pitch;
    }
}

TEST_F(GimbalCameraTest, YawWrapsPast359Point9)
{
    Make();
    Give(Rates(0, 10000));
    // 12.2 s x 30 = 366 degrees, so the yaw ends a little past zero.
    Run(12 * 50 + 10);  // 30 deg/s for about 12 s: once round
    const StatusWords w = LastStatus();
    EXPECT_GE(w.yawTenths, 0);
    // 359.9f lies just under 359.9, so cutting to tenths gives 3598 and not 3599.
    EXPECT_LE(w.yawTenths, 3598);
    EXPECT_LT(camera_->State().yaw, 20.0f);
}

TEST_F(GimbalCameraTest, ZoomSetsTheFieldOfViewAndTheTrackerCommand)
{
    Make();
    // Field of view in tenths of a degree. Doubling the zoom halves the tangent of the half angle,
    // so 46 becomes 23.96, cut to 239. Zoom values below 10 count as 10.
    const std::pair<uint8_t, int16_t> cases[] = {{10, 460}, {20, 239}, {5, 460}, {0, 460}};
    for (const auto& c : cases) {
        Give(Rates(0, 0, c.first));
        Run(1);
        ASSERT_FALSE(host_.tracker.empty());
        TrackerCommandWords w;
        ASSERT_TRUE(DecodeTrackerCommand(host_.tracker.back().data(), int(host_.tracker.back().size()), &w));
        EXPECT_EQ(c.second, w.fovTenths) << int(c.first);
        EXPECT_EQ(std::max(10, int(c.first)) / 10.0f, placement_.zoom);
    }
    EXPECT_EQ(4u, host_.tracker.size());
}

TEST_F(GimbalCameraTest, TwoCommandsInOneFrameUseTheSecondOnce)
{
    Make();
    Command first = Rates(0, 0);
    first.mode = 8;
    Command second = Rates(2000, 4000);
    second.mode = 49;
    Give(first);
    Give(second);
    Run(3);
    // Three frames but one tracker datagram: the first command was replaced before a frame saw it,
    // and the second is used once.
    ASSERT_EQ(1u, host_.tracker.size());
    TrackerCommandWords w;
    ASSERT_TRUE(DecodeTrackerCommand(host_.tracker[0].data(), 14, &w));
    EXPECT_EQ(kTrackerLockAtPosition, w.command);
    // Scaled from 20000 units to the image size in pixels: x is 192 and y is 216.
    EXPECT_EQ(2000 * 1920 / 20000, w.x);
    EXPECT_EQ(4000 * 1080 / 20000, w.y);
}

TEST_F(GimbalCameraTest, LosingControlLeavesTheCameraRecordAndSendsNoStatus)
{
    Make();
    Run(5);
    const size_t sent = host_.status.size();
    CameraPlacement untouched;
    // Recognisable values, so that any write to the record would show.
    untouched.x = 7, untouched.pitch = 3, untouched.zoom = 2;
    CameraPlacement copy = untouched;
    host_.now += 0.02;
    EXPECT_EQ(1, camera_->Frame(&copy, true));
    EXPECT_EQ(1, camera_->Frame(nullptr, false));
    EXPECT_EQ(untouched.x, copy.x);
    EXPECT_EQ(untouched.pitch, copy.pitch);
    EXPECT_EQ(untouched.zoom, copy.zoom);
    EXPECT_EQ(sent, host_.status.size());
}

TEST_F(GimbalCameraTest, CameraSitsAheadOfTheAircraftWithTheGimbalsAttitude)
{
    Make();
    host_.aircraft.x = 100, host_.aircraft.y = 50, host_.aircraft.z = -200;
    host_.aircraft.heading = 90;  // nose east
    Give(Rates(-10000, 0));
    Run(250);
    // 1.5 m ahead of the aircraft, which with the nose east means along x.
    EXPECT_NEAR(101.5f, placement_.x, 1e-3);
    EXPECT_NEAR(50.0f, placement_.y, 1e-3);
    EXPECT_NEAR(-200.0f, placement_.z, 1e-3);
    EXPECT_EQ(-100.0f, camera_->State().pitch);
    // Past straight down: the camera looks back west, upside down.
    EXPECT_NEAR(-80.0f, placement_.pitch, 1e-3);
    // Pitch -100 is 10 degrees past vertical. The same view is pitch -80 with the heading turned
    // by 180: 90 + 180 = 270.
    EXPECT_NEAR(270.0f, placement_.heading, 1e-3);
}

TEST_F(GimbalCameraTest, TrackerReportSwitchesToTrackingAndBack)
{
    Make();
    TrackerReport r;
    r.state = 2, r.x = 480, r.y = 0;  // target right of centre
    Give(r);
    Run(20);
    EXPECT_EQ(kTrackerTracking, camera_->TrackerState());
    EXPECT_EQ(kTrackingFlag, LastStatus().trackingFlag);
    // 480 is half of the 960 pixels from centre to edge, so it becomes half of 10000.
    EXPECT_NEAR(5000, camera_->Image().x, 1e-2);
    EXPECT_GT(camera_->State().yaw, 5.0f);  // turning right at about 30 deg/s

    // Tracking lost while commands arrive: one step with zero rates, then manual again.
    r.state = 1;
    Give(r);
    Give(Rates(0, 10000));
    Run(1);
    EXPECT_EQ(0, LastStatus().trackingFlag);
    EXPECT_EQ(0, camera_->Image().x);
    const float stopped = camera_->State().yaw;
    // A fresh command after the switch: 0.2 s at 30 deg/s is about 6 degrees, well above the 3
    // required.
    Give(Rates(0, 10000));
    Run(10);
    EXPECT_GT(camera_->State().yaw, stopped + 3.0f);
}

TEST_F(GimbalCameraTest, ReportWithoutLockGivesCentre)
{
    Make();
    TrackerReport r;
    // The image corner, which would read as full deflection if the state were ignored.
    r.state = 1, r.x = 960, r.y = 540;
    Give(r);
    Run(5);
    EXPECT_EQ(0, camera_->Image().x);
    EXPECT_EQ(0, camera_->Image().y);
    EXPECT_EQ(0, camera_->State().yaw);
}

TEST_F(GimbalCameraTest, TargetModeTracksTheTargetToTheCentre)
{
    Make(true);
    host_.aircraft.y = 100;  // 100 m up, nose north
    // The target stands 200 m north and 60 m east on the ground.
    TargetWire::PositionMessage m;
    // The inverse of the fake host's flat-earth conversion, so the target really lies at these
    // distances in local coordinates.
    m.latitude = int32_t((FakeGimbalHost::kLat0 + 200 / ImagePosition::kMetresPerDegree) * 1e7);
    m.longitude = int32_t((FakeGimbalHost::kLon0 + 60 / (ImagePosition::kMetresPerDegree *
                                                         std::cos(FakeGimbalHost::kLat0 * M_PI / 180))) *
                          1e7);
    const auto record = TargetWire::EncodeTargetRecord(m);
    Command lock = Rates(0, 0);
    lock.mode = 8;
    Give(lock);
    for (int i = 0; i < 400; ++i) {
        // A record every 0.2 s, so the tracking has to hold through the nine frames between
        // records.
        if (i % 10 == 0) {
            ASSERT_TRUE(inbox_.OnDatagram(record.data(), int(record.size())));
        }
        Run(1);
    }
    EXPECT_EQ(kTrackerTracking, camera_->TrackerState());
    EXPECT_NEAR(0, camera_->Image().x, 100);
    EXPECT_NEAR(0, camera_->Image().y, 100);
    // The direction to the target is about 16.7 degrees right and 25.6 down. The 1 degree
    // tolerance also covers the camera sitting ahead of the aircraft.
    EXPECT_NEAR(std::atan2(60, 200) * 180 / M_PI, camera_->State().yaw, 1.0);
    EXPECT_NEAR(-std::atan2(100, std::hypot(200, 60)) * 180 / M_PI, camera_->State().pitch, 1.0);
    ASSERT_FALSE(host_.traces.empty());
    EXPECT_NE(std::string::npos, host_.traces.back().find("ImgPos[0]="));

    // Release: the simulated tracker follows at the next target record.
    Command release = Rates(0, 0);
    release.mode = 9;
    Give(release);
    // The release takes effect with a target record, so one has to follow it.
    ASSERT_TRUE(inbox_.OnDatagram(record.data(), int(record.size())));
    Run(2);
    EXPECT_EQ(kTrackerNoLock, camera_->TrackerState());
}
