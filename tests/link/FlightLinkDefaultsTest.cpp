// The flight link on its default endpoints: the console binds 10000 and
// sends to 56000, where the flight plug-in listens.
#include "ConnectHelper.h"
#include "LinkTestSupport.h"
#include "PtyPair.h"
#include "UdpPeer.h"

#include <gtest/gtest.h>

TEST(FlightLinkDefaults, RelaysBothWaysBetween10000And56000)
{
    PtyPair fcs;
    UdpPeer plugin(56000);
    ASSERT_TRUE(fcs.isValid());
    // The port number is part of what is tested, so the test cannot fall back to a free one; if
    // 56000 is taken it skips instead of failing.
    if (!plugin.isValid())
        GTEST_SKIP() << "port 56000 is held by another program on this machine";

    OpenRecorder owner;
    ConnectHelper flightLink(&owner);
    flightLink.openSerial(fcs.slavePath(), 230400);
    flightLink.openUdp("127.0.0.1", "10000", "56000");
    // Both opens report later through the event loop. The sizes are checked first because ports[0]
    // and udps[0] are indexed right after.
    ASSERT_TRUE(waitUntil([&] { return owner.ports.size() == 1 && owner.udps.size() == 1; }));
    ASSERT_TRUE(owner.ports[0].second);
    ASSERT_TRUE(owner.udps[0].second);

    const QByteArray command = makeFrameOfSize(0xC0, 160, 7);
    ASSERT_TRUE(fcs.write(command));
    uint16_t from = 0;
    EXPECT_EQ(plugin.receive(1000, &from), command);
    // The sender's port shows that the console sends from the socket it bound, not from a second
    // one with a port of its own.
    EXPECT_EQ(from, 10000);

    const QByteArray sensors = makeFrame({{0x63, QByteArray(20, '\x01')}, {0x71, QByteArray(30, '\x02')}});
    ASSERT_TRUE(plugin.sendTo(10000, sensors));
    EXPECT_EQ(fcs.read(sensors.size(), 1000), sensors);

    EXPECT_EQ(flightLink.serialFrameCount(), 1);
    EXPECT_EQ(flightLink.udpDatagramCount(), 1);
    flightLink.disconnectUdp();
    flightLink.disconnectSerial();
}
