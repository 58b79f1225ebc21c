/*
 * StartHost writes the configuration, starts the host with the plug-in and waits for its socket;
 * after that, Send feeds datagrams in, and Step runs frames and decodes what arrived at gcs_.
 * Frames advance simulated time, but the network runs in real time, which is why the fixture
 * sleeps. North, East and Point convert between degrees and metres around the reference point.
 */
#pragma once
// VK_Target loaded in simhost inside a scratch simulator folder, with UDP
// peers standing in for the ground station and the gimbal plug-in.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "wire/TargetDatagrams.h"
#include "UdpPeer.h"
#include "simhost/SimHost.h"

class TargetHostFixture : public ::testing::Test
{
protected:
    static constexpr double kLat0 = 30.0;
    static constexpr double kLon0 = 120.0;
    static constexpr double kMetresPerDegree = 111194.9965430368;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/vk_target_XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::copy(TARGET_DATA_DIR, dir_ / "Data", std::filesystem::copy_options::recursive);
    }

    void TearDown() override
    {
        // The host goes first because the plug-in runs inside the folder removed next.
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    void WriteConfig(int dispMode, int dispSize)
    {
        // FreePort closes its socket before returning, which leaves the number free for the
        // plug-in to bind. The two peers' ports stay bound by the fixture.
        thisPort_ = UdpPeer::FreePort();
        std::ofstream cfg(dir_ / "TargetSimu.cfg", std::ios::binary);
        // The order of the keys matters: the reader stops at the first one it does not expect.
        cfg << "GcsIP=127.0.0.1\r\nGcsPort=" << gcs_.Port() << "\r\nThisPort=" << thisPort_
            << "\r\nOtherIP=127.0.0.1\r\nOtherPort=" << other_.Port() << "\r\nDispMode=" << dispMode
            << "\r\nDispSize=" << dispSize << "\r\n";
    }

    void StartHost(int dispMode = 1, int dispSize = 10, double frameTime = 0.02, int width = 160,
                   int height = 120, int simulatorVersion = 11000)
    {
        WriteConfig(dispMode, dispSize);
        host_.reset(new simhost::SimHost);
        host_->SetVersions(simulatorVersion);
        host_->SetSimulatorFolder(dir_.string());
        host_->SetReferencePoint(kLat0, kLon0, 0);
        host_->SetFrameTime(frameTime);
        host_->SetScreenSize(width, height);
        host_->SetAircraftKind(simhost::AircraftKind::CommandStore);
        ASSERT_TRUE(host_->AddPlugin(VK_TARGET_PATH));
        ASSERT_TRUE(host_->Start()) << host_->LastError();
        Settle();  // the endpoint's thread binds its port
    }

    // Sends a datagram to the plug-in and gives its receive thread time to take it.
    void Send(const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(sender_.SendTo(thisPort_, datagram));
        Settle();
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

    // Steps frames and returns the position messages the ground station got.
    std::vector<TargetWire::PositionMessage> Step(int frames)
    {
        host_->Step(frames);
        std::vector<TargetWire::PositionMessage> out;
        for (const auto& d : gcs_.Drain(5)) {
            EXPECT_EQ(TargetWire::kPositionSize, d.size());
            // A message of the wrong size has already failed the test; skipping it keeps the
            // decoder from reading past its end.
            if (d.size() != TargetWire::kPositionSize)
                continue;
            EXPECT_EQ(6, d[0]);
            EXPECT_EQ(17, d[1]);
            out.push_back(TargetWire::DecodePosition(d.data()));
        }
        return out;
    }

    // Metres north and east of the reference point, from a message.
    static double North(const TargetWire::PositionMessage& m)
    {
        // Wire latitudes count 1e-7 degree: 300009000 is 0.0009 degree past the reference, about
        // 100 m north.
        return (m.latitude * 1e-7 - kLat0) * kMetresPerDegree;
    }
    static double East(const TargetWire::PositionMessage& m)
    {
        // Meridians converge, so at 30 degrees a degree of longitude is only about 96298 m.
        return (m.longitude * 1e-7 - kLon0) * kMetresPerDegree * std::cos(kLat0 * M_PI / 180);
    }

    static TargetWire::PathPoint Point(double north, double east, float speed, uint16_t heading)
    {
        TargetWire::PathPoint p;
        p.latitude = kLat0 + north / kMetresPerDegree;
        // The inverse of East, so a point given in metres comes back as the same metres, apart
        // from rounding.
        p.longitude = kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * M_PI / 180));
        p.elevation = 0;
        p.speed = speed;
        p.heading = heading;
        return p;
    }

    std::filesystem::path dir_;
    UdpPeer gcs_, other_, sender_;
    uint16_t thisPort_ = 0;
    std::unique_ptr<simhost::SimHost> host_;
};
