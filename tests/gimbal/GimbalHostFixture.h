#pragma once
// VK_Gimbal (and, for target mode, VK_Target) loaded in simhost inside a
// scratch simulator folder, with UDP peers standing in for the console's
// gimbal and tracker links.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "wire/GimbalRecords.h"
#include "wire/TargetDatagrams.h"
#include "UdpPeer.h"
#include "simhost/SimHost.h"

class GimbalHostFixture : public ::testing::Test
{
protected:
    static constexpr int kF8 = 119;
    static constexpr double kFrame = 0.02;

    void SetUp() override
    {
        char pattern[] = "/tmp/vk_gimbal_XXXXXX";
        dir_ = mkdtemp(pattern);
    }

    void TearDown() override
    {
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    void WriteConfig(bool target, bool integral, bool withModeLines = true)
    {
        thisPort_ = UdpPeer::FreePort();
        std::ofstream cfg(dir_ / "GimbalSimu.cfg", std::ios::binary);
        cfg << "ThisPort=" << thisPort_ << "\r\nTrackerIP=127.0.0.1\r\nTrackerPort=" << tracker_.Port()
            << "\r\nSeekerIP=127.0.0.1\r\nSeekerPort=" << seeker_.Port() << "\r\n";
        if (withModeLines) {
            cfg << "IsTarget=" << int(target) << "\r\nIsIntegra=" << int(integral) << "\r\n";
        }
    }

    // Starts the host with the gimbal plug-in (and the target plug-in when a
    // target configuration was written).
    void StartHost(int width = 192, int height = 108, bool withTarget = false)
    {
        host_.reset(new simhost::SimHost);
        host_->SetSimulatorFolder(dir_.string());
        host_->SetReferencePoint(30.0, 120.0, 0);
        host_->SetFrameTime(kFrame);
        host_->SetScreenSize(width, height);
        host_->SetAircraftKind(simhost::AircraftKind::CommandStore);
        ASSERT_TRUE(host_->AddPlugin(VK_GIMBAL_PATH));
        if (withTarget) {
            ASSERT_TRUE(host_->AddPlugin(VK_TARGET_PATH));
        }
        ASSERT_TRUE(host_->Start()) << host_->LastError();
        Settle();  // the endpoints' threads bind their ports
    }

    void Send(const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(sender_.SendTo(thisPort_, datagram));
        Settle();
    }
    template <size_t N> void Send(const std::array<uint8_t, N>& datagram)
    {
        Send(std::vector<uint8_t>(datagram.begin(), datagram.end()));
    }
    // Sends a gimbal command and steps single frames until the plug-in took it
    // (the frame that takes a command sends a tracker command); returns that tracker command.
    GimbalRecords::TrackerCommandWords SendCommand(int16_t a, int16_t b, uint8_t zoom = 10, uint8_t mode = 0,
                                                   uint8_t enable = 0x22)
    {
        GimbalRecords::Command c;
        c.a = a, c.b = b, c.zoom = zoom, c.mode = mode, c.enable = enable;
        const auto datagram = GimbalRecords::EncodeCommand(c);
        EXPECT_TRUE(sender_.SendTo(thisPort_, datagram.data(), datagram.size()));
        GimbalRecords::TrackerCommandWords w;
        std::vector<uint8_t> d;
        for (int frame = 0; frame < 100; ++frame) {
            Step(1);
            if (tracker_.Receive(d, 50)) {
                EXPECT_TRUE(GimbalRecords::DecodeTrackerCommand(d.data(), int(d.size()), &w));
                return w;
            }
        }
        ADD_FAILURE() << "the plug-in did not take the command";
        return w;
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

    // Steps frames and returns the status datagrams the gimbal link got: at
    // most one a frame, waited for generously, as a loaded machine may deliver
    // loopback datagrams late.
    std::vector<GimbalRecords::StatusWords> Step(int frames)
    {
        std::vector<GimbalRecords::StatusWords> out;
        // In runs of 50 frames, which the peer's socket buffer holds.
        for (int done = 0; done < frames;) {
            const int n = std::min(50, frames - done);
            host_->Step(n);
            done += n;
            for (const auto& d : Receive(seeker_, size_t(n))) {
                GimbalRecords::StatusWords w;
                EXPECT_EQ(GimbalRecords::kStatusSize, d.size());
                EXPECT_TRUE(GimbalRecords::DecodeStatus(d.data(), int(d.size()), &w));
                out.push_back(w);
            }
        }
        return out;
    }

    // The last status after frames more frames.
    GimbalRecords::StatusWords StepLast(int frames)
    {
        const auto all = Step(frames);
        if (all.empty()) {
            ADD_FAILURE() << "no status in " << frames << " frames";
            return GimbalRecords::StatusWords();
        }
        return all.back();
    }

    // Up to most datagrams: each waited for up to 200 ms until the first gap.
    static std::vector<std::vector<uint8_t>> Receive(const UdpPeer& peer, size_t most)
    {
        std::vector<std::vector<uint8_t>> out;
        std::vector<uint8_t> d;
        while (out.size() < most && peer.Receive(d, 200))
            out.push_back(d);
        return out;
    }

    // F8, then the first frames under the gimbal's control.
    void TakeCamera()
    {
        ASSERT_EQ(1, host_->PressHotKey(kF8));
        ASSERT_TRUE(host_->Camera().controlled);
    }

    // The tracker commands sent so far: the expected number waited for, then any more already there.
    std::vector<GimbalRecords::TrackerCommandWords> TrackerCommands(size_t expected = 0)
    {
        std::vector<GimbalRecords::TrackerCommandWords> out;
        auto all = Receive(tracker_, expected);
        for (auto& d : tracker_.Drain(5))
            all.push_back(d);
        for (const auto& d : all) {
            GimbalRecords::TrackerCommandWords w;
            EXPECT_TRUE(GimbalRecords::DecodeTrackerCommand(d.data(), int(d.size()), &w));
            out.push_back(w);
        }
        return out;
    }

    std::filesystem::path dir_;
    UdpPeer seeker_, tracker_, sender_;
    uint16_t thisPort_ = 0;
    std::unique_ptr<simhost::SimHost> host_;
};
