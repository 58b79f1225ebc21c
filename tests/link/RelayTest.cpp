// The flight relay end to end: a pseudo-terminal as the FCS's port, a UDP
// peer as the flight plug-in, a ConnectHelper joining them.
#include "ConnectHelper.h"
#include "LinkTestSupport.h"
#include "PortHandler.h"
#include "PtyPair.h"
#include "UdpPeer.h"
#include "udphandler.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>

namespace {

// Holds both ends of the relay and the helper between them. SetUp() opens nothing, so each test
// picks its own order of opens. A failed ASSERT in a helper such as openBoth() leaves only that
// helper, not the test that called it.
class Relay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(peer.isValid());
        link.reset(new ConnectHelper(&recorder));
    }

    void openBoth()
    {
        // The recorder keeps results from earlier opens, so waiting for growth past the old sizes
        // makes back() the result of this open even when a test calls this several times.
        const size_t ports = recorder.ports.size();
        const size_t udps = recorder.udps.size();
        link->openSerial(pty.slavePath(), 230400);
        link->openUdp("127.0.0.1", "0", peer.portText());
        ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() > ports && recorder.udps.size() > udps; }));
        ASSERT_TRUE(recorder.ports.back().second);
        ASSERT_TRUE(recorder.udps.back().second);
        // The local port was given as 0, so the number peers must send to is known only after the
        // bind.
        consolePort = link->datagramHandler()->boundPort();
    }

    void openSerialAgain()
    {
        // Leaves the UDP side as it is, so consolePort keeps its value when that side stayed open.
        const size_t ports = recorder.ports.size();
        link->openSerial(pty.slavePath(), 230400);
        ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() > ports; }));
        ASSERT_TRUE(recorder.ports.back().second);
    }

    // Datagrams that reach the peer within timeoutMs.
    std::vector<QByteArray> receiveAll(size_t want, int timeoutMs = 1000)
    {
        std::vector<QByteArray> got;
        QElapsedTimer t;
        t.start();
        // Returns as soon as want datagrams are in. Asking for one more than expected makes it
        // wait the full time, so a stray datagram shows up in the size.
        while (got.size() < want && t.elapsed() < timeoutMs) {
            const QByteArray d = peer.receive(20);
            if (!d.isNull())
                got.push_back(d);
            // Results for the owner arrive as events on this thread, so they must be served
            // between the 20 ms receives.
            QCoreApplication::processEvents();
        }
        return got;
    }

    // Members are destroyed in reverse order, so link goes first, while the recorder it reports to
    // and the two ends it talks to still exist.
    PtyPair pty;
    UdpPeer peer;
    OpenRecorder recorder;
    std::unique_ptr<ConnectHelper> link;
    uint16_t consolePort = 0;
};

TEST_F(Relay, TwoFramesInOneReadBecomeTwoDatagramsInOrder)
{
    openBoth();
    const QByteArray a = makeFrameOfSize(0xC0, 160, 1);
    // Two items in one frame: the split must follow the frame's length and not the end of an item.
    const QByteArray b = makeFrame({{0x63, QByteArray("\x01\x02", 2)}, {0x71, QByteArray(4, '\x07')}});
    ASSERT_TRUE(pty.write(a + b));
    const auto got = receiveAll(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(link->serialFrameCount(), 2);
    // Reading the count resets it, so a second read at once gives 0.
    EXPECT_EQ(link->serialFrameCount(), 0);
}

TEST_F(Relay, BadCrcAndOverrunningItemsAreNotRelayed)
{
    openBoth();
    QByteArray bad = makeFrameOfSize(0xC0, 20, 1);
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x55);
    // The last item claims 5 data bytes but only 2 remain before the CRC.
    QByteArray overrun = makeFrame({{0x22, QByteArray(1, '\x01')}, {0x23, QByteArray(2, '\x02')}});
    // Three header bytes and the three bytes of item 0x22 put the id 0x23 at index 6 and its
    // length at index 7. The CRC is then set again, so only the walk over the items can reject
    // this frame.
    overrun[7] = char(5);
    overrun = withCrc(overrun);
    const QByteArray good = makeFrameOfSize(0xC0, 20, 2);
    const QByteArray next = makeFrameOfSize(0xC0, 20, 3);
    ASSERT_TRUE(pty.write(bad + overrun + good));
    // After a CRC failure the parser looks at the rest when bytes next arrive.
    spin(50);
    ASSERT_TRUE(pty.write(next));
    // Asks for three and expects two, so a relayed bad frame would be seen as a third datagram or
    // as a wrong first one.
    const auto got = receiveAll(3, 500);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], good);
    EXPECT_EQ(got[1], next);
    EXPECT_EQ(link->serialFrameCount(), 2);
}

TEST_F(Relay, GimbalLineItemsStopTheConnectionUntilReopened)
{
    openBoth();
    // An item 0x40 marks the frame as gimbal traffic. From then on the handler drops plain frames
    // too, until the connection is opened anew.
    const QByteArray foreign = makeFrame({{0x22, QByteArray(3, '\x01')}, {0x40, QByteArray(2, '\x02')}});
    const QByteArray fcs = makeFrameOfSize(0xC0, 60, 3);
    ASSERT_TRUE(pty.write(foreign));
    spin(50);
    ASSERT_TRUE(pty.write(fcs));
    // The same frame passes after the reopening below, so it is the state of the connection and
    // not its content that stops it here.
    EXPECT_TRUE(receiveAll(1, 300).empty());
    EXPECT_EQ(link->serialFrameCount(), 0);
    EXPECT_TRUE(link->serialHandler()->foreignItemsSeen());

    link->disconnectSerial();
    openSerialAgain();
    ASSERT_TRUE(pty.write(fcs));
    const auto got = receiveAll(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], fcs);
    EXPECT_EQ(link->serialFrameCount(), 1);
}

// However fast they come, the first and the newest datagram reach the port,
// whole and in order; one in between passes only when its 10 ms were up
// (the spacing itself is the gate's test). The counter counts what passed.
TEST_F(Relay, BurstOfDatagramsDeliversTheFirstAndTheNewest)
{
    openBoth();
    std::vector<QByteArray> sent;
    for (uchar i = 1; i <= 4; ++i)
        sent.push_back(makeFrameOfSize(0x63, 30, i));
    for (const QByteArray& d : sent)
        peer.sendTo(consolePort, d);
    const int size = sent[0].size();
    // Each frame has 37 bytes: 3 of header, 2 of item head, 30 of data and 2 of CRC. Asking for
    // all 148 makes the read wait its full 300 ms when some datagrams were replaced by newer ones.
    QByteArray got = pty.read(size * 4, 300);
    ASSERT_GE(got.size(), size * 2);
    // A remainder would mean that a frame was cut or that two were mixed.
    ASSERT_EQ(got.size() % size, 0);
    EXPECT_EQ(got.left(size), sent.front());
    EXPECT_EQ(got.right(size), sent.back());
    int previous = 0;
    for (int at = 0; at < got.size(); at += size) {
        // The first data byte of the item carries the number from makeFrameOfSize(), 1 to 4 here.
        // It must rise strictly, which rules out both repeats and swaps; gaps are allowed.
        const int seq = uchar(got[at + FrameWire::kItemsOffset + FrameWire::kItemDataOffset]);
        EXPECT_GT(seq, previous);
        previous = seq;
    }
    EXPECT_EQ(link->udpDatagramCount(), got.size() / size);
    EXPECT_EQ(link->udpDatagramCount(), 0);

    // Well apart, both pass.
    peer.sendTo(consolePort, sent[0]);
    // Longer than the 10 ms spacing, so the second datagram has no reason to replace the first.
    QThread::msleep(30);
    peer.sendTo(consolePort, sent[1]);
    EXPECT_EQ(pty.read(size * 2, 1000), sent[0] + sent[1]);
    EXPECT_EQ(link->udpDatagramCount(), 2);
}

TEST_F(Relay, OversizedAndEmptyDatagramsAreDroppedUncounted)
{
    openBoth();
    peer.sendTo(consolePort, QByteArray(300, '\x11'));
    peer.sendTo(consolePort, QByteArray(""));
    // Gives the two bad datagrams time to be dealt with before the good one, so the newest does
    // not merely replace them.
    QThread::msleep(20);
    const QByteArray ok = makeFrameOfSize(0x63, 10, 9);
    peer.sendTo(consolePort, ok);
    // Reads up to 300 bytes past the good frame, so any part of the oversized datagram that got
    // through would spoil the comparison.
    EXPECT_EQ(pty.read(ok.size() + 300, 500), ok);
    EXPECT_EQ(link->udpDatagramCount(), 1);
}

TEST_F(Relay, DatagramsFromAnotherAddressAreDropped)
{
    openBoth();
    UdpPeer stranger(0, "127.0.0.2");
    ASSERT_TRUE(stranger.isValid());
    stranger.sendTo(consolePort, makeFrameOfSize(0x63, 10, 1));
    EXPECT_TRUE(pty.read(1, 200).isEmpty());
    EXPECT_EQ(link->udpDatagramCount(), 0);
    EXPECT_EQ(link->datagramHandler()->foreignDatagrams(), 1u);
}

// Another local process may send to the console's port: only whole frames
// from the plug-in's own port reach the FCS; the rest is counted and dropped.
TEST_F(Relay, OnlyWholeFramesFromThePeersPortReachTheFcs)
{
    openBoth();
    UdpHandler* handler = link->datagramHandler();
    const QByteArray frame = makeFrameOfSize(0x63, 40, 3);
    // Same address as the real peer but another port, so only the port check can turn its
    // well-formed frame away.
    UdpPeer stranger;
    ASSERT_TRUE(stranger.isValid());
    ASSERT_NE(stranger.port(), peer.port());
    ASSERT_TRUE(stranger.sendTo(consolePort, frame));

    QByteArray badCrc = frame;
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QByteArray badSync = frame;
    // The CRC also covers the sync and length bytes and is not set again here, so this frame and
    // longerLength disagree with their CRC as well.
    badSync[1] = '\x0F';
    QByteArray longerLength = frame;
    longerLength[2] = char(uchar(frame.at(2)) + 1);
    const QByteArray malformed[] = {
        frame.left(frame.size() - 1),  // cut short
        frame + QByteArray(1, '\0'),   // a byte beyond the frame
        frame + frame,                 // two frames in one datagram
        badCrc,
        badSync,
        longerLength,
        QByteArray::fromHex("ab0e02"),
        QByteArray(19, '\x55'),
    };
    for (const QByteArray& d : malformed)
        ASSERT_TRUE(peer.sendTo(consolePort, d));
    // One foreign datagram plus eight malformed ones make 9. Waiting for the sum ensures that all
    // were judged before the port is checked for silence.
    ASSERT_TRUE(waitUntil([&] {
        return handler->foreignDatagrams() + handler->malformedDatagrams() == 1 + std::size(malformed);
    }));
    EXPECT_TRUE(pty.read(1, 100).isEmpty()) << "nothing reached the FCS";
    EXPECT_EQ(handler->foreignDatagrams(), 1u);
    EXPECT_EQ(handler->malformedDatagrams(), std::size(malformed));
    EXPECT_EQ(link->udpDatagramCount(), 0);

    // The plug-in's own frames still pass, byte for byte.
    ASSERT_TRUE(peer.sendTo(consolePort, frame));
    // One byte more than the frame is asked for, so a trailing extra byte would be noticed; hex
    // keeps a failure readable.
    EXPECT_EQ(pty.read(frame.size() + 1, 1000).toHex(), frame.toHex());
    EXPECT_EQ(link->udpDatagramCount(), 1);
}

TEST_F(Relay, MissingPortReportsFalse)
{
    // A failed open must still report to the owner, with the helper it belongs to, or the owner
    // would wait for a result that never comes.
    link->openSerial("/dev/tolvo-no-such-port", 115200);
    ASSERT_TRUE(waitUntil([&] { return !recorder.ports.empty(); }));
    EXPECT_EQ(recorder.ports[0].first, link.get());
    EXPECT_FALSE(recorder.ports[0].second);
}

TEST_F(Relay, SecondOpenReportsFalseAndKeepsThePortOpen)
{
    openBoth();
    link->openSerial(pty.slavePath(), 230400);
    // Size 2 because openBoth() already recorded the first, successful open at index 0.
    ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() == 2; }));
    EXPECT_FALSE(recorder.ports[1].second);
    EXPECT_TRUE(link->serialHandler()->isOpen());
    // An open port alone is not enough: the refused open must also leave the path from the port to
    // the peer working.
    const QByteArray f = makeFrameOfSize(0xC0, 10, 4);
    ASSERT_TRUE(pty.write(f));
    const auto got = receiveAll(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], f);
}

TEST_F(Relay, BoundPortReportsFalse)
{
    // Keeps its port bound to the end of the test, so the console's bind to the same number has to
    // fail.
    UdpPeer holder;
    link->openUdp("127.0.0.1", holder.portText(), peer.portText());
    ASSERT_TRUE(waitUntil([&] { return !recorder.udps.empty(); }));
    EXPECT_FALSE(recorder.udps[0].second);
    EXPECT_FALSE(link->datagramHandler()->isOpen());
}

TEST_F(Relay, MalformedEndpointTextsAreRejected)
{
    struct Case
    {
        const char *ip, *local, *remote, *diagnostic;
    };
    // One fault per case: an octet above 255, a missing octet, an empty one, a port that is not a
    // number, and a port above 65535.
    const Case cases[] = {
        {"127.0.0.256", "0", "5000", "IP is error!!!!"},  {"127.0.0", "0", "5000", "IP is error!!!!"},
        {"127..0.1", "0", "5000", "IP is error!!!!"},     {"127.0.0.1", "ten", "5000", "Port is error!!!!"},
        {"127.0.0.1", "0", "70000", "Port is error!!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.ip, c.local, c.remote).toStdString());
        LogCapture log;
        // Emptied for each case so that udps[0] is the result of this open and not of the one
        // before. The LogCapture likewise starts with an empty list.
        recorder.udps.clear();
        link->openUdp(c.ip, c.local, c.remote);
        ASSERT_TRUE(waitUntil([&] { return !recorder.udps.empty(); }));
        EXPECT_FALSE(recorder.udps[0].second);
        EXPECT_TRUE(log.contains(c.diagnostic));
        link->disconnectUdp();
    }
}

TEST_F(Relay, UdpSideReopensAfterDisconnectAndAfterCloseOnly)
{
    // A fixed number instead of 0, so each reopening has to bind the very port that was just given
    // up and fails if the old socket still holds it.
    const uint16_t local = freeUdpPort();
    const QString localText = QString::number(local);
    link->openUdp("127.0.0.1", localText, peer.portText());
    ASSERT_TRUE(waitUntil([&] { return recorder.udps.size() == 1; }));
    ASSERT_TRUE(recorder.udps[0].second);
    UdpHandler* first = link->datagramHandler();

    link->disconnectUdp();
    // Follows the disconnect without a wait, so the old socket must have released the port by the
    // time the new bind runs.
    link->openUdp("127.0.0.1", localText, peer.portText());
    ASSERT_TRUE(waitUntil([&] { return recorder.udps.size() == 2; }));
    EXPECT_TRUE(recorder.udps[1].second);
    UdpHandler* second = link->datagramHandler();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->boundPort(), local);
    (void)first;

    // Closes the socket but keeps the handler, unlike disconnectUdp(); the next open must reuse
    // that handler, hence the pointer comparison below.
    emit link->closeUdp();
    ASSERT_TRUE(waitUntil([&] { return !second->isOpen(); }));
    link->openUdp("127.0.0.1", localText, peer.portText());
    ASSERT_TRUE(waitUntil([&] { return recorder.udps.size() == 3; }));
    EXPECT_TRUE(recorder.udps[2].second);
    EXPECT_EQ(link->datagramHandler(), second);
    EXPECT_EQ(second->boundPort(), local);
}

// The device goes away under an open port: the serial side closes once (one
// log line, the owner told), the UDP side stays, and the returned device
// opens again.
TEST_F(Relay, UnpluggedDeviceClosesTheSerialSideAndReopens)
{
    openBoth();
    LogCapture log;
    // Atomic because the direct connection to destroyed() sets it on the thread that deletes the
    // handler while this thread polls it.
    std::atomic<bool> oldGone{false};
    PortHandler* old = link->serialHandler();
    QObject::connect(
        old, &QObject::destroyed, old, [&] { oldGone = true; }, Qt::DirectConnection);
    pty.hangUp();
    ASSERT_TRUE(waitUntil([&] { return recorder.lost.size() == 1; }));
    EXPECT_EQ(recorder.lost[0], link.get());
    // When the owner hears of the loss, the helper has already let go of the handler. From here on
    // old may be deleted at any moment and must not be used.
    EXPECT_EQ(link->serialHandler(), nullptr);
    EXPECT_TRUE(link->portName().isNull());
    EXPECT_TRUE(link->datagramHandler()->isOpen());
    EXPECT_TRUE(waitUntil([&] { return oldGone.load(); })) << "the lost handler is deleted on its thread";
    // Leaves time for a second report or log line, so that the counts of 1 below mean something.
    spin(50);
    EXPECT_EQ(log.lines().filter("lost").size(), 1);
    EXPECT_EQ(recorder.lost.size(), 1u);

    // The fixture's pair is gone for good after hangUp(), so a new pair plays the returned device,
    // probably under another path.
    PtyPair back;
    ASSERT_TRUE(back.isValid());
    link->openSerial(back.slavePath(), 230400);
    ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() == 2; }));
    ASSERT_TRUE(recorder.ports[1].second);
    const QByteArray f = makeFrameOfSize(0xC0, 20, 5);
    ASSERT_TRUE(back.write(f));
    const auto got = receiveAll(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], f);
    const QByteArray d = makeFrameOfSize(0x63, 20, 6);
    // The UDP side was never closed, so consolePort still holds. The frame arriving at the new
    // device shows that this direction was joined again as well.
    peer.sendTo(consolePort, d);
    EXPECT_EQ(back.read(d.size(), 1000), d);
}

TEST_F(Relay, ResultOfAForgottenHandlerIsIgnored)
{
    link->openSerial(pty.slavePath(), 230400);
    // The open is still on its way or just done when the helper drops the handler. Its result
    // belongs to nobody now and must not reach the owner.
    link->disconnectSerial();
    spin(200);
    EXPECT_TRUE(recorder.ports.empty());
    EXPECT_EQ(link->serialHandler(), nullptr);
    EXPECT_TRUE(link->portName().isNull());
}

// A subclass standing in for a relay's serial handler.
class CountingPortHandler : public PortHandler
{
public:
    static std::atomic<int> created;
    CountingPortHandler() { ++created; }
};
std::atomic<int> CountingPortHandler::created{0};

TEST_F(Relay, GimbalAndTrackerOpensUseTheRegisteredHandlers)
{
    // The factory is static, so it applies to every ConnectHelper in the process.
    ConnectHelper::setPortHandlerFactory(LinkKind::Gimbal, [] { return new CountingPortHandler; });
    link->openGimbalSerial(pty.slavePath(), 115200);
    ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() == 1; }));
    EXPECT_TRUE(recorder.ports[0].second);
    EXPECT_NE(dynamic_cast<CountingPortHandler*>(link->serialHandler()), nullptr);
    EXPECT_EQ(link->baudRate(), 115200);
    EXPECT_EQ(link->portName(), pty.slavePath());
    link->disconnectSerial();
    // Without this, later tests in the same run would still get the counting handler for gimbal
    // opens.
    ConnectHelper::setPortHandlerFactory(LinkKind::Gimbal, nullptr);

    // Unregistered kinds get the plain handler.
    link->openTrackerSerial(pty.slavePath(), 115200);
    ASSERT_TRUE(waitUntil([&] { return recorder.ports.size() == 2; }));
    EXPECT_EQ(dynamic_cast<CountingPortHandler*>(link->serialHandler()), nullptr);
    // Still 1 from the gimbal open: the tracker open did not go through the factory registered for
    // the other kind.
    EXPECT_EQ(CountingPortHandler::created.load(), 1);
}

// More frames at once than the queue between the sides holds (49): every
// one reaches the peer, whole and in order, since each leaves in the pass
// that reads it.
TEST_F(Relay, BurstLargerThanTheQueueReachesThePeerWholeAndInOrder)
{
    openBoth();
    LogCapture log;
    // About three times what the queue holds, so a relay that read everything before sending would
    // overflow it.
    constexpr int kFrames = 150;
    QByteArray burst;
    std::vector<QByteArray> sent;
    for (int i = 0; i < kFrames; ++i) {
        // Data sizes run from 100 to 149, giving frames of 107 to 156 bytes, so frame ends fall at
        // shifting places within the reads. The number i stays below 256 and fits the first data
        // byte.
        sent.push_back(makeFrameOfSize(0xC0, 100 + i % 50, uchar(i)));
        burst += sent.back();
    }
    ASSERT_TRUE(pty.write(burst));
    const auto got = receiveAll(kFrames, 5000);
    ASSERT_EQ(got.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(got[size_t(i)], sent[size_t(i)]) << i;
    EXPECT_EQ(link->serialFrameCount(), kFrames);
    EXPECT_FALSE(log.contains("Circular buffer is full:"));
}

// Auto-open closes the UDP side directly (closeUdp) and keeps its handler:
// a serial side opened meanwhile is not linked to that closed handler, so
// nothing piles up for it, and once the UDP side is open again only frames
// read from then on reach the peer.
TEST_F(Relay, SerialOpenedWhileTheUdpSideIsClosedQueuesNothingForIt)
{
    openBoth();
    // Kept to check later that the reopened side is this same handler and not a new one.
    UdpHandler* udp = link->datagramHandler();
    link->disconnectSerial();
    emit link->closeUdp();
    ASSERT_TRUE(waitUntil([&] { return !udp->isOpen(); }));
    openSerialAgain();
    LogCapture log;
    // More frames than the 49 a queue holds, so a serial side still linked to the closed handler
    // would log the overflow.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(pty.write(makeFrameOfSize(0xC0, 40, uchar(i))));
    spin(200);
    EXPECT_FALSE(log.contains("Circular buffer is full:"));

    link->openUdp("127.0.0.1", "0", peer.portText());
    ASSERT_TRUE(waitUntil([&] { return recorder.udps.size() == 2; }));
    ASSERT_TRUE(recorder.udps[1].second);
    EXPECT_EQ(link->datagramHandler(), udp);
    const QByteArray fresh = makeFrameOfSize(0xC0, 40, 0xAA);
    // Time for anything left over to be sent ahead of the fresh frame, where the size check would
    // catch it.
    spin(50);
    ASSERT_TRUE(pty.write(fresh));
    const auto got = receiveAll(2, 500);
    ASSERT_EQ(got.size(), 1u) << "no frame read while the UDP side was closed";
    EXPECT_EQ(got[0], fresh);
}

// Queues are replaced and released while both directions carry traffic.
TEST_F(Relay, RepeatedOpenAndCloseUnderTraffic)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        openBoth();
        for (int i = 0; i < 5; ++i) {
            // Results are not checked here: with queues changing under the traffic, frames may be
            // lost. What counts is that every openBoth() succeeds again.
            pty.write(makeFrameOfSize(0xC0, 100, uchar(i)));
            peer.sendTo(consolePort, makeFrameOfSize(0x63, 40, uchar(i)));
            spin(2);
        }
        // Odd rounds close the serial side first and even rounds the UDP side, so each queue is
        // released while the other side is still open.
        if (round % 2)
            link->disconnectSerial();
        else
            link->disconnectUdp();
        pty.write(makeFrameOfSize(0xC0, 100, 0xEE));
        // One of these two sides is already closed, so each round also calls a disconnect a second
        // time, which must do no harm.
        link->disconnectSerial();
        link->disconnectUdp();
        // Nobody read either end during the round; emptying both keeps old traffic from piling up
        // over the eight rounds.
        peer.drain();
        pty.drain();
    }
    // Destroys the helper inside the test body, so its shutdown after all these rounds is part of
    // what the test exercises.
    link.reset();
}

}  // namespace
