// Target mode end to end: VK_Target moves and draws the ground target and
// sends its records to VK_Gimbal, which steers the camera onto it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "GimbalHostFixture.h"

using namespace GimbalRecords;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr double kLat0 = 30.0, kLon0 = 120.0;
constexpr double kMetresPerDegree = 111194.9965430368;
constexpr double kAltitude = 60.0;  // the aircraft's height above the target's ground

double Latitude(double north)
{
    return kLat0 + north / kMetresPerDegree;
}
double Longitude(double east)
{
    return kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * M_PI / 180));
}

struct Box
{
    int left = kWidth, top = kHeight, right = -1, bottom = -1, count = 0;
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

// The gimbal's image-position trace lines: (x, y) of each.
std::vector<std::pair<double, double>> ImagePositions(const std::string& log)
{
    std::vector<std::pair<double, double>> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        double t, x, y;
        if (std::sscanf(line.c_str(), "%lf ImgPos[0]=%lf  ImgPos[1]=%lf", &t, &x, &y) == 3)
            out.emplace_back(x, y);
    }
    return out;
}

}  // namespace

class GimbalTargetTest : public GimbalHostFixture
{
protected:
    void StartScene()
    {
        std::filesystem::copy(TARGET_DATA_DIR, dir_ / "Data", std::filesystem::copy_options::recursive);
        WriteConfig(true, false);
        targetPort_ = UdpPeer::FreePort();
        std::ofstream cfg(dir_ / "TargetSimu.cfg", std::ios::binary);
        cfg << "GcsIP=127.0.0.1\r\nGcsPort=" << gcs_.Port() << "\r\nThisPort=" << targetPort_
            << "\r\nOtherIP=127.0.0.1\r\nOtherPort=" << thisPort_ << "\r\nDispMode=3\r\nDispSize=10\r\n";
        cfg.close();
        StartHost(kWidth, kHeight, true);
        host_->PlaceAircraft(0, kAltitude, 0);  // nose north
        std::filesystem::create_directories(SCREENSHOT_DIR);
    }

    void ToTarget(const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(sender_.SendTo(targetPort_, datagram));
        Settle();
    }

    void PlaceTarget(double north, double east)
    {
        TargetWire::PositionMessage m;
        m.latitude = int32_t(Latitude(north) * 1e7);
        m.longitude = int32_t(Longitude(east) * 1e7);
        m.heading = 900;
        ToTarget(TargetWire::EncodePlacement(m));
    }

    // Frames one at a time with a pause after each, as the simulator's frames
    // leave time between them: the target's records reach the gimbal's receive
    // thread before the next frame uses them, however loaded the machine.
    void StepPaced(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static TargetWire::PathPoint Point(double north, double east, float speed, uint16_t heading)
    {
        TargetWire::PathPoint p;
        p.latitude = Latitude(north);
        p.longitude = Longitude(east);
        p.speed = speed;
        p.heading = heading;
        return p;
    }

    // Where the target's point (one metre up, the drawn model's centre) appears
    // in the picture, from the newest position message; fresh tells whether one
    // came since the last call (the target reports every tenth frame).
    bool Where(double* px, double* py, bool* fresh = nullptr)
    {
        std::vector<uint8_t> d;
        bool any = false;
        for (const auto& m : gcs_.Drain(1))
            d = m, any = true;
        if (any)
            last_ = TargetWire::DecodePosition(d.data());
        if (fresh)
            *fresh = any;
        const double north = (last_.latitude * 1e-7 - kLat0) * kMetresPerDegree;
        const double east =
            (last_.longitude * 1e-7 - kLon0) * kMetresPerDegree * std::cos(kLat0 * M_PI / 180);
        return host_->ProjectToPixel(east, last_.elevation / 1000.0 + 1.0, -north, px, py);
    }

    // The picture with and without the target drawn, kept as a PNG; the box
    // where they differ. The target has not been shown yet: the first frame is
    // the empty scene, then frames until the target plug-in draws it.
    Box Rendered(const std::string& name)
    {
        Step(1);
        int w = 0, h = 0;
        const std::vector<uint8_t> empty = host_->FramePixels(&w, &h);
        ToTarget(TargetWire::EncodeShow(1));
        Box b;
        for (int tries = 0; tries < 50 && b.count <= 20; ++tries) {
            if (tries > 0)
                Settle();
            Step(1);
            b = Differs(empty, host_->FramePixels(&w, &h), w, h);
        }
        EXPECT_TRUE(host_->SaveFramePng(std::string(SCREENSHOT_DIR) + "/" + name + ".png"));
        return b;
    }

    static Box Differs(const std::vector<uint8_t>& empty, const std::vector<uint8_t>& shown, int w, int h)
    {
        Box b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = 4 * (size_t(y) * size_t(w) + size_t(x));
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(int(shown[i + c]) - int(empty[i + c])));
                if (d > 40) {  // the model, not a grid line a sub-pixel motion moved
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                    ++b.count;
                }
            }
        return b;
    }

    UdpPeer gcs_;
    uint16_t targetPort_ = 0;
    TargetWire::PositionMessage last_;
};

TEST_F(GimbalTargetTest, TrackingKeepsTheTargetAtTheImageCentre)
{
    StartScene();
    PlaceTarget(150, -40);
    // Across the nose, 150 m ahead, at 4 m/s, to and fro.
    ToTarget(TargetWire::EncodePathList({Point(150, -40, 4, 90), Point(150, 40, 4, 270)}));
    TakeCamera();
    SendCommand(0, 0, 10, kModeLockCentre);  // lock on the target at the centre

    StepPaced(300);  // six seconds to converge
    testing::internal::CaptureStderr();
    double worst = 0;
    int judged = 0;
    for (int i = 0; i < 200; ++i) {
        StepPaced(1);
        double px, py;
        bool fresh = false;
        ASSERT_TRUE(Where(&px, &py, &fresh));
        if (!fresh)
            continue;  // judged where the target's position is known for this frame
        ++judged;
        worst = std::max({worst, std::abs(px - kWidth / 2.0), std::abs(py - kHeight / 2.0)});
    }
    EXPECT_GE(judged, 10);
    const auto positions = ImagePositions(testing::internal::GetCapturedStderr());
    EXPECT_EQ(kTrackingFlag, StepLast(1).trackingFlag);
    // The moving target stays within a few pixels (of 320) of the centre; it
    // trails a little, as the rate law has no integral term here and target
    // records come every tenth frame...
    EXPECT_LT(worst, 8.0);
    // ...and so does the gimbal's own image position (+-10000 at the edges).
    ASSERT_GE(positions.size(), 190u);
    double imageWorst = 0;
    for (const auto& p : positions)
        imageWorst = std::max({imageWorst, std::abs(p.first), std::abs(p.second)});
    EXPECT_LT(imageWorst, 400);

    // Standing still, the drawn target sits at the centre of the picture.
    PlaceTarget(150, 10);
    for (int i = 0; i < 4; ++i)
        Step(50);
    const Box centred = Rendered("tracking_centred");
    ASSERT_GT(centred.count, 20);
    EXPECT_NEAR(kWidth / 2.0, centred.CentreX(), 5);
    EXPECT_NEAR(kHeight / 2.0, centred.CentreY(), 5);
}

TEST_F(GimbalTargetTest, ManualLookAsideLeavesTheTargetOffCentre)
{
    StartScene();
    PlaceTarget(150, 0);
    TakeCamera();
    // Down onto the target's range (21.8 deg), then 15 deg to the right, by hand.
    SendCommand(-10000, 0);
    Step(36);
    SendCommand(0, 0);
    Step(10);
    SendCommand(0, 3333);
    Step(75);
    SendCommand(0, 0);
    Step(20);
    const StatusWords status = StepLast(1);
    EXPECT_EQ(0, status.trackingFlag);
    EXPECT_NEAR(150, status.yawTenths, 15);

    const Box aside = Rendered("manual_aside");
    double px, py;
    ASSERT_TRUE(Where(&px, &py));
    ASSERT_GT(aside.count, 20);
    // Left of the centre, where the projection puts it.
    EXPECT_LT(aside.CentreX(), kWidth / 2.0 - 60);
    EXPECT_NEAR(px, aside.CentreX(), 4);
    EXPECT_NEAR(py, aside.CentreY(), 4);
}
