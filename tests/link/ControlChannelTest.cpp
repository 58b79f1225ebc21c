// The control channel's datagrams, received by a plain UDP peer.
#include "LinkTestSupport.h"
#include "UdpPeer.h"
#include "controlxplanehelper.h"
#include "udphandlercontrolxplane.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each command is received before the next is sent, so a lost or wrong datagram fails under its
// own case name.
TEST(ControlChannel, CommandBytes)
{
    UdpPeer plugin;
    ASSERT_TRUE(plugin.isValid());
    ControlXplaneHelper channel;
    ASSERT_TRUE(channel.open("127.0.0.1", plugin.portText()));

    struct Case
    {
        const char* name;
        std::function<void()> send;
        QByteArray bytes;
    };
    // The engine, GPS, rudder and motor commands are an identifier, the count of bytes that
    // follow, and those bytes. The last byte is 1 for off and 0 for on. A motor number keeps its
    // low 8 bits: 300 is 0x12C and travels as 2C. The target command has no count; its second byte
    // is the value itself. The lengths are spelled out because a zero byte would otherwise end the
    // literal early.
    const Case cases[] = {
        {"engine off", [&] { channel.sendEngine(false); }, QByteArray("\x11\x01\x01", 3)},
        {"engine on", [&] { channel.sendEngine(true); }, QByteArray("\x11\x01\x00", 3)},
        {"gps off", [&] { channel.sendGps(false); }, QByteArray("\x12\x01\x01", 3)},
        {"rudder on", [&] { channel.sendRudder(true); }, QByteArray("\x13\x01\x00", 3)},
        {"motor 3 off", [&] { channel.sendMotor(false, 3); }, QByteArray("\x14\x02\x03\x01", 4)},
        {"motor 300 off", [&] { channel.sendMotor(false, 300); }, QByteArray("\x14\x02\x2C\x01", 4)},
        {"motor 3 on", [&] { channel.sendMotor(true, 3); }, QByteArray("\x14\x02\x03\x00", 4)},
        {"hide target", [&] { channel.sendShowTarget(0); }, QByteArray("\x11\x00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        EXPECT_EQ(plugin.receive(1000).toHex(), c.bytes.toHex());
    }
    // The sender counts after the system call returns, which may be after the peer has read the datagram.
    EXPECT_TRUE(waitUntil([&] { return channel.channelSender()->sentCount() == 8u; }));
    // Repeats the comparison so that a failure prints the actual count; eight cases make eight
    // datagrams.
    EXPECT_EQ(channel.channelSender()->sentCount(), 8u);
}

TEST(ControlChannel, DefaultPortsAndShowTargetLine)
{
    // These port numbers are fixed, so another program may hold them; the test is then skipped,
    // not failed.
    UdpPeer flight(65200);
    UdpPeer target(7680);
    if (!flight.isValid() || !target.isValid())
        GTEST_SKIP() << "ports 65200/7680 are held by another program on this machine";
    ControlXplaneHelper controlChannel;
    ControlXplaneHelper targetChannel;
    ASSERT_TRUE(controlChannel.open("127.0.0.1", "65200"));
    ASSERT_TRUE(targetChannel.open("127.0.0.1", "7680"));

    controlChannel.sendEngine(false);
    EXPECT_EQ(flight.receive(1000).toHex(), QByteArray("110101"));

    LogCapture log;
    // 11 01 is also how an engine command begins, so the two kinds are told apart by the port they
    // go to.
    targetChannel.sendShowTarget(1);
    EXPECT_EQ(target.receive(1000).toHex(), QByteArray("1101"));
    EXPECT_TRUE(log.lines().contains("showTarget: 1101"));
}

TEST(ControlChannel, CommandsQueuedBeforeCloseAreSent)
{
    UdpPeer plugin;
    {
        // The channel is destroyed right after queueing, so its destructor must let all 20
        // commands out first. The peer is declared outside this block to outlive it.
        ControlXplaneHelper channel;
        ASSERT_TRUE(channel.open("127.0.0.1", plugin.portText()));
        for (int i = 0; i < 20; ++i)
            channel.sendMotor(false, i);
    }
    for (int i = 0; i < 20; ++i) {
        const QByteArray d = plugin.receive(1000);
        // A timed-out receive has no third byte to read, so the test stops here. That byte is the
        // motor number, which shows that none is lost and the order is kept.
        ASSERT_EQ(d.size(), 4);
        EXPECT_EQ(uchar(d[2]), i);
    }
}

TEST(ControlChannel, OpenAgainChangesTheDestination)
{
    UdpPeer first;
    UdpPeer second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    ControlXplaneHelper channel;
    ASSERT_TRUE(channel.open("127.0.0.1", first.portText()));
    UdpHandlerControlXplane* sender = channel.channelSender();

    struct Step
    {
        const char* name;
        QString ip;
        QString port;
        bool opens;
        UdpPeer* receiver;
    };
    // The last step pairs a bad address with the first peer's port, so a half-applied open would
    // not reach the second peer as expected.
    const Step steps[] = {
        {"first destination", "127.0.0.1", first.portText(), true, &first},
        {"moved to the second", "127.0.0.1", second.portText(), true, &second},
        {"malformed text keeps the second", "127.0.0.256", first.portText(), false, &second},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(channel.open(step.ip, step.port), step.opens);
        // Opening again, even when it fails, keeps the same sender object, so a pointer taken
        // earlier still holds.
        EXPECT_EQ(channel.channelSender(), sender);
        channel.sendEngine(false);
        EXPECT_EQ(step.receiver->receive(1000).toHex(), QByteArray("110101"));
        UdpPeer* other = step.receiver == &first ? &second : &first;
        // A short wait is enough to show that the other peer gets no copy.
        EXPECT_TRUE(other->receive(50).isEmpty());
    }
}

TEST(ControlChannel, MalformedAddressIsRejected)
{
    LogCapture log;
    ControlXplaneHelper channel;
    EXPECT_FALSE(channel.open("127.0.0.256", "65200"));
    EXPECT_TRUE(log.contains("IP is error!!!!"));
    // No sender exists until an open succeeds, so callers must expect null here.
    EXPECT_EQ(channel.channelSender(), nullptr);
    channel.sendEngine(false);  // retries the open, drops the command
    EXPECT_EQ(channel.channelSender(), nullptr);
    EXPECT_FALSE(channel.open("127.0.0.1", "0"));
}

}  // namespace
