#pragma once
// VK_Gimbal in target mode and VK_Target in one simhost, as a given simulator
// version and renderer runs them: the aircraft 60 m up, nose north, the
// target placed ahead on the ground, UDP peers for the ground station, the
// console's gimbal link and its tracker link.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "GimbalHostFixture.h"

class SimulatorScene : public GimbalHostFixture
{
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr double kLat0 = 30.0, kLon0 = 120.0;
    static constexpr double kMetresPerDegree = 111194.9965430368;
    static constexpr double kAltitude = 60.0;

    struct Box
    {
        int left = kWidth, top = kHeight, right = -1, bottom = -1, count = 0;
        double CentreX() const { return (left + right) / 2.0; }
        double CentreY() const { return (top + bottom) / 2.0; }
    };

    static double Latitude(double north) { return kLat0 + north / kMetresPerDegree; }
    static double Longitude(double east)
    {
        return kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * M_PI / 180));
    }

    // dispMode 3: the tank model; 1: the upright square.
    void StartScene(int version, simhost::SimHost::Renderer renderer, double fieldOfView = 60,
                    int dispMode = 3, int dispSize = 10)
    {
        std::filesystem::copy(TARGET_DATA_DIR, dir_ / "Data", std::filesystem::copy_options::recursive);
        WriteConfig(true, false);
        targetPort_ = UdpPeer::FreePort();
        std::ofstream cfg(dir_ / "TargetSimu.cfg", std::ios::binary);
        cfg << "GcsIP=127.0.0.1\r\nGcsPort=" << gcs_.Port() << "\r\nThisPort=" << targetPort_
            << "\r\nOtherIP=127.0.0.1\r\nOtherPort=" << thisPort_ << "\r\nDispMode=" << dispMode
            << "\r\nDispSize=" << dispSize << "\r\n";
        cfg.close();
        host_.reset(new simhost::SimHost);
        host_->SetVersions(version);
        host_->SetRenderer(renderer);
        host_->SetSimulatorFolder(dir_.string());
        host_->SetReferencePoint(kLat0, kLon0, 0);
        host_->SetFrameTime(kFrame);
        host_->SetScreenSize(kWidth, kHeight);
        host_->SetAircraftKind(simhost::AircraftKind::CommandStore);
        host_->Set("sim/graphics/view/field_of_view_deg", fieldOfView);
        ASSERT_TRUE(host_->AddPlugin(VK_GIMBAL_PATH));
        ASSERT_TRUE(host_->AddPlugin(VK_TARGET_PATH));
        ASSERT_TRUE(host_->Start()) << host_->LastError();
        Settle();
        host_->PlaceAircraft(0, kAltitude, 0);
        std::filesystem::create_directories(SCREENSHOT_DIR);
    }

    void ToTarget(const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(sender_.SendTo(targetPort_, datagram));
        Settle();
    }

    void PlaceTarget(double north, double east, double elevation = 0)
    {
        TargetWire::PositionMessage m;
        m.elevation = int32_t(elevation * 1000);
        m.latitude = int32_t(Latitude(north) * 1e7);
        m.longitude = int32_t(Longitude(east) * 1e7);
        m.heading = 900;
        ToTarget(TargetWire::EncodePlacement(m));
    }

    // Single frames with a pause after each, so the target's records reach
    // the gimbal before the next frame on a loaded machine.
    void StepPaced(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The position messages the ground station got since the last call.
    std::vector<TargetWire::PositionMessage> Reports()
    {
        std::vector<TargetWire::PositionMessage> out;
        for (const auto& d : gcs_.Drain(1)) {
            EXPECT_EQ(TargetWire::kPositionSize, d.size());
            if (d.size() == TargetWire::kPositionSize)
                out.push_back(TargetWire::DecodePosition(d.data()));
        }
        return out;
    }

    // Where a reported target point (one metre up) appears in the picture.
    bool Where(const TargetWire::PositionMessage& m, double* px, double* py)
    {
        const double north = (m.latitude * 1e-7 - kLat0) * kMetresPerDegree;
        const double east = (m.longitude * 1e-7 - kLon0) * kMetresPerDegree * std::cos(kLat0 * M_PI / 180);
        return host_->ProjectToPixel(east, m.elevation / 1000.0 + 1.0, -north, px, py);
    }

    // The pixels where the picture with the target shown differs from the one
    // without it (hidden when this starts), kept as a PNG.
    Box Rendered(const std::string& name, int leastPixels = 20)
    {
        ToTarget(TargetWire::EncodeShow(0));
        Step(2);
        int w = 0, h = 0;
        const std::vector<uint8_t> empty = host_->FramePixels(&w, &h);
        ToTarget(TargetWire::EncodeShow(1));
        Box b;
        for (int tries = 0; tries < 50 && b.count <= leastPixels; ++tries) {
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
        if (empty.size() != shown.size())
            return b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = 4 * (size_t(y) * size_t(w) + size_t(x));
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(int(shown[i + c]) - int(empty[i + c])));
                if (d > 40) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                    ++b.count;
                }
            }
        return b;
    }

    UdpPeer gcs_;
    uint16_t targetPort_ = 0;
};
