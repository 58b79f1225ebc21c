#pragma once
// A gimbal or tracker link between a pseudo-terminal (the FCS's gimbal line or
// the tracker board) and a loopback UDP peer (the gimbal plug-in).

#include "ConnectHelper.h"
#include "LinkTestSupport.h"
#include "PtyPair.h"
#include "UdpPeer.h"
#include "udphandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class RelayFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(peer.isValid());
        link.reset(new ConnectHelper(&recorder));
    }

    void TearDown() override { link.reset(); }

    void openSerial(LinkKind kind)
    {
        const size_t ports = recorder.ports.size();
        if (kind == LinkKind::Gimbal)
            link->openGimbalSerial(pty.slavePath(), 115200);
        else
            link->openTrackerSerial(pty.slavePath(), 115200);
        ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() > ports; }));
        ASSERT_TRUE(recorder.ports.back().second);
    }

    void openUdp(LinkKind kind)
    {
        const size_t udps = recorder.udps.size();
        if (kind == LinkKind::Gimbal)
            link->openGimbalUdp("127.0.0.1", "0", peer.portText());
        else
            link->openTrackerUdp("127.0.0.1", "0", peer.portText());
        ASSERT_TRUE(waitUntil([&] { return recorder.udps.size() > udps; }));
        ASSERT_TRUE(recorder.udps.back().second);
        consolePort = link->datagramHandler()->boundPort();
    }

    void open(LinkKind kind)
    {
        openSerial(kind);
        openUdp(kind);
    }

    // Datagrams that reach the peer: until want came, or until quietMs pass
    // without one once want is reached or timeoutMs is up.
    std::vector<QByteArray> receive(size_t want, int timeoutMs = 2000)
    {
        std::vector<QByteArray> got;
        QElapsedTimer t;
        t.start();
        while (got.size() < want && t.elapsed() < timeoutMs) {
            const QByteArray d = peer.receive(10);
            if (!d.isNull())
                got.push_back(d);
            QCoreApplication::processEvents();
        }
        return got;
    }

    // Datagrams that arrive within ms (for checking that nothing comes).
    std::vector<QByteArray> receiveFor(int ms) { return receive(1000, ms); }

    // Sends datagrams to the link and waits until its handler has counted
    // `counted` of them (datagrams are handled in order, so a counted one
    // sent last shows that the ones before it were handled).
    void sendCounted(const std::vector<QByteArray>& datagrams, int counted)
    {
        for (const QByteArray& d : datagrams)
            ASSERT_TRUE(peer.sendTo(consolePort, d));
        int seen = 0;
        ASSERT_TRUE(waitUntil([&] {
            seen += link->udpDatagramCount();
            return seen >= counted;
        })) << seen
            << " of " << counted;
    }

    PtyPair pty;
    UdpPeer peer;
    OpenRecorder recorder;
    std::unique_ptr<ConnectHelper> link;
    uint16_t consolePort = 0;
};
