// The tracker link: board status frames in on a pseudo-terminal become tracker
// reports at the UDP peer; tracker commands from the peer become board frames
// on the pseudo-terminal, sent on the handler's ticks, with the periodic
// status frame every tenth tick.
#include "GpsTime.h"
#include "RelayFixture.h"
#include "RelayHandlers.h"
#include "TrackerUdpHandler.h"
#include "wire/TrackerBoard.h"
#include "VkShellInstance.h"
#include <iterator>

using namespace TrackerBoardWire;
using namespace GimbalRecords;

namespace {

// fromHex skips characters that are not hex digits, so the blanks in the literals only mark
// groups: "BB01100020000 2EE" is the eight bytes BB 01 10 00 20 00 02 EE.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray boardStatus(int16_t x, int16_t y, uchar status)
{
    uchar f[kStatusFrameSize] = {kStatusHeader1, kStatusHeader2};
    le::writeI16(f + kBsX, x);
    le::writeI16(f + kBsY, y);
    f[kBsStatus] = status;
    // Has to come last, as it sums the bytes before it and keeps the low eight bits. For the
    // worked frame below, BB + 01 + 10 + 20 + 02 gives EE.
    f[kBsChecksum] = byteSum(f, kBsChecksum);
    return QByteArray(reinterpret_cast<const char*>(f), kStatusFrameSize);
}

class TrackerRelay : public RelayFixture
{};

TEST_F(TrackerRelay, BoardStatusFramesBecomeTrackerReports)
{
    struct Case
    {
        const char* name;
        QByteArray input;
        std::vector<QByteArray> reports;
        int counted;
    };
    // The report carries x unchanged and y negated: 32 (20 00) becomes -32 (E0 FF), 540 becomes
    // -540, and -32768, which has no positive counterpart in 16 bits, stays 00 80. The state byte
    // depends on the status bit of value 2 alone: 2 when it is set, 1 when it is clear, hence 1
    // for 0xFD. A frame with a wrong checksum still raises the count, so counted can exceed the
    // number of reports.
    const Case cases[] = {
        {"worked frame: lock, x 16, y -32", hex("BB01100020000 2EE"), {hex("910000000210 00E0FF")}, 1},
        {"status bit clear: idle", hex("BB01100020000 0EC"), {hex("910000000110 00E0FF")}, 1},
        {"wrong checksum: counted, not sent", hex("BB01100020000 2ED"), {}, 1},
        {"other status bits do not lock", hex("BB0101000200FD BC"), {hex("9100000001 0100 FEFF")}, 1},
        {"garbage and a lone header byte before the frame",
         hex("00BB0201BB") + hex("01100020000 2EE"),
         {hex("910000000210 00E0FF")},
         1},
        // A repeated first header byte starts the frame anew instead of losing it.
        {"BB BB 01 ...", hex("BB") + hex("BB01100020000 2EE"), {hex("910000000210 00E0FF")}, 1},
        {"two frames in one write",
         boardStatus(-960, 540, 2) + boardStatus(32767, -32768, 0),
         {hex("9100000002 40FC E4FD"), hex("9100000001 FF7F 0080")},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new link for each case, so that neither a half-read frame nor the frame count of the
        // previous case carries over.
        link.reset(new ConnectHelper(&recorder));
        open(LinkKind::Tracker);
        ASSERT_TRUE(pty.write(c.input));
        // When no report is expected there is no number to wait for, so the test listens for a
        // fixed time instead.
        const auto got = c.reports.empty() ? receiveFor(150) : receive(c.reports.size());
        ASSERT_EQ(got.size(), c.reports.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toHex(' '), c.reports[i].toHex(' '));
        EXPECT_EQ(link->serialFrameCount(), c.counted);
    }
}

// More than 256 bytes arriving in one go are all used, not dropped with the
// rest of the port's input.
TEST_F(TrackerRelay, ALongBurstLosesNoReport)
{
    open(LinkKind::Tracker);
    QByteArray burst;
    const int frames = 40;  // 320 bytes; the queue holds 49 blocks
    // Each frame carries its own index as x, so the loop at the end notices reports out of order
    // as well as missing ones.
    for (int i = 0; i < frames; ++i)
        burst += boardStatus(int16_t(i), int16_t(i), 2);
    ASSERT_TRUE(pty.write(burst));
    const auto got = receive(frames, 5000);
    ASSERT_EQ(got.size(), size_t(frames));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(le::readI16(got[i].constData() + kReportX), i);
}

// The handler's ticks are driven by the test: its timer is set far beyond
// the test's run.
class TrackerCommands : public RelayFixture
{
protected:
    void SetUp() override
    {
        // Has to be in place before open() makes the handler. The factory is set through a static
        // call and so outlives the fixture, which is why TearDown registers the usual handlers
        // again.
        ConnectHelper::setUdpHandlerFactory(LinkKind::Tracker,
                                            [] { return new TrackerUdpHandler(3600 * 1000); });
        RelayFixture::SetUp();
        // The shell is one instance shared by the tests of this process. Without this reset,
        // navigation and angles stored by an earlier test would show up in the status frame that
        // EveryTenthTickSendsTheStatusFrame expects to be zero.
        VkShellInstance::instance().storeNavigation(0, 0, 0, 0);
        VkShellInstance::instance().storeGimbalAngles(0, 0);
    }

    void TearDown() override
    {
        RelayFixture::TearDown();
        registerRelayHandlers();
    }

    // Runs n ticks and returns the board frames they wrote.
    std::vector<QByteArray> tick(int n = 1)
    {
        // The ticks are posted to the handler's event queue and run there in order. Its tick count
        // goes on from call to call, so tick(9) followed by tick() ends on the tenth. The datagram
        // sent afterwards is a "none" command, which leaves an armed lock as it is, but it does
        // add one to the datagram count.
        for (int i = 0; i < n; ++i)
            QMetaObject::invokeMethod(link->datagramHandler(), "onSendTimeout", Qt::QueuedConnection);
        // A datagram handled after the ticks shows that the ticks have run.
        sendCounted({command(4, 0)}, 1);
        return boardFrames(150);
    }

    std::vector<QByteArray> boardFrames(int quietMs)
    {
        std::vector<QByteArray> frames;
        QByteArray bytes = pty.read(1 << 16, quietMs);
        // Cuts the stream into whole frames. A remainder is not returned but fails the check
        // below, so a torn frame cannot go unnoticed.
        for (int at = 0; at + kBoardFrameSize <= bytes.size(); at += kBoardFrameSize)
            frames.push_back(bytes.mid(at, kBoardFrameSize));
        EXPECT_EQ(bytes.size() % kBoardFrameSize, 0);
        return frames;
    }

    static QByteArray command(uchar kind, uchar cmd, uint16_t x = 0, uint16_t y = 0,
                              int size = kTrackerCommandSize)
    {
        // The handler accepts a command only with 4 in byte 0, 0 in byte 2 and 7 in byte 3, and
        // only at the default size. Tests pass another kind or size to build datagrams it must
        // refuse.
        QByteArray t(size, '\0');
        uchar* p = reinterpret_cast<uchar*>(t.data());
        p[0] = kind;
        p[kTcCommand] = cmd;
        p[3] = 7;
        // Yaw is the one big-endian field here; the position and the field after it are
        // little-endian.
        be::writeU16(p + kTcYaw, 0x4000);
        le::writeU16(p + kTcX, x);
        le::writeU16(p + kTcY, y);
        le::writeI16(p + kTcFov, 460);
        return t;
    }

    static QByteArray withByte(QByteArray t, int at, uchar value)
    {
        // Works on its own copy, since t is passed by value, so a good command can be turned into
        // a bad one in a single expression.
        t[at] = char(value);
        return t;
    }

    // Header, the kind byte and the checksum; zero elsewhere.
    static QByteArray boardFrame(uchar kind, uchar checksum)
    {
        QByteArray f(kBoardFrameSize, '\0');
        f[0] = char(kBoardHeader1);
        f[1] = char(kBoardHeader2);
        f[2] = char(kBoardHeader3);
        f[kBfKind] = char(kind);
        f[kBfChecksum] = char(checksum);
        return f;
    }
    // The checksums are written out instead of being computed with byteSum. With kind 0 and zeros
    // elsewhere, only the three header bytes add up, which gives the 0x40 of the default lock.
    static QByteArray release() { return boardFrame(kKindRelease, 0x66); }
    static QByteArray defaultLock() { return boardFrame(0, 0x40); }
    // Takes y already negated, as the board gets it: a command with y 50 is matched by
    // uint16_t(-50), which is 0xFFCE, and 0x8000 is its own negative.
    static QByteArray lockAt(uint16_t x, uint16_t minusY)
    {
        uchar p[kBoardFrameSize] = {kBoardHeader1, kBoardHeader2, kBoardHeader3};
        p[kBfKind] = kKindLock;
        p[kLkMarker] = kLockMarker;
        le::writeU16(p + kLkX, x);
        le::writeU16(p + kLkY, minusY);
        p[kLkFlag1] = 1;
        p[kLkFlag2] = 1;
        p[kLkWindow] = kLockWindow;
        p[kBfChecksum] = byteSum(p, kBfChecksum);
        return QByteArray(reinterpret_cast<const char*>(p), kBoardFrameSize);
    }
};

TEST_F(TrackerCommands, CommandsBecomeBoardFramesOnTheNextTick)
{
    struct Case
    {
        const char* name;
        std::vector<QByteArray> datagrams;
        int counted;
        std::vector<QByteArray> firstTick;
        std::vector<QByteArray> secondTick;
    };
    // A lock command arms two frames, the release and then the lock. A release command disarms the
    // lock frame and leaves only the release, while an unknown command keeps both but blanks the
    // lock frame's contents. The latest command before the tick decides, except that "none"
    // changes nothing.
    const Case cases[] = {
        {"lock at a position: release, then lock with x and -y",
         {command(4, 3, 100, 50)},
         1,
         {release(), lockAt(100, uint16_t(-50))},
         {}},
        {"lock at the centre: no position", {command(4, 2, 100, 50)}, 1, {release(), lockAt(0, 0)}, {}},
        {"release", {command(4, 1)}, 1, {release()}, {}},
        {"lock then release within one tick: only the release",
         {command(4, 3, 9, 9), command(4, 1)},
         2,
         {release()},
         {}},
        {"a later lock arms both frames again",
         {command(4, 2), command(4, 3, 0xFFFF, 0x8000)},
         2,
         {release(), lockAt(0xFFFF, 0x8000)},
         {}},
        {"datagrams without the fixed bytes are dropped uncounted; the lock stays prepared",
         {command(4, 3, 5, 5), command(3, 3, 5, 5), withByte(command(4, 1), 2, 1),
          withByte(command(4, 1), 3, 8)},
         1,
         {release(), lockAt(5, uint16_t(-5))},
         {}},
        {"an unknown command resets the lock frame",
         {command(4, 3, 5, 5), command(4, 9, 5, 5)},
         2,
         {release(), defaultLock()},
         {}},
        {"none", {command(4, 0)}, 1, {}, {}},
        // The plug-in sends "none" with every gimbal command it takes.
        {"a lock is not undone by a following none",
         {command(4, 3, 7, 8), command(4, 0), command(4, 0)},
         3,
         {release(), lockAt(7, uint16_t(-8))},
         {}},
        {"13 and 15 bytes are not commands and are not counted",
         {command(4, 1, 0, 0, 13), command(4, 3, 1, 1, 15), command(4, 0)},
         1,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.reset(new ConnectHelper(&recorder));
        open(LinkKind::Tracker);
        // Called only to clear the count, which starts again at each read; the check after
        // sendCounted relies on that.
        link->udpDatagramCount();
        std::vector<QByteArray> datagrams = c.datagrams;
        sendCounted(datagrams, c.counted);
        // Leaves time for a datagram that should have been refused to show up in the count.
        spin(20);
        EXPECT_EQ(link->udpDatagramCount(), 0) << "no more than the counted ones";
        // The handler is new in each case, so these are its first and second ticks and the
        // periodic status frame cannot mix in.
        const auto first = tick();
        ASSERT_EQ(first.size(), c.firstTick.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(first[i].toHex(), c.firstTick[i].toHex()) << i;
        // Armed frames go out once; a second tick without a new command sends nothing.
        const auto second = tick();
        EXPECT_EQ(second.size(), c.secondTick.size());
    }
}

// Only the plug-in's tracker commands, from its own port and with their
// fixed bytes, reach the board; the rest is counted and dropped.
TEST_F(TrackerCommands, OnlyCommandsFromThePeersPortReachTheBoard)
{
    open(LinkKind::Tracker);
    UdpHandler* handler = link->datagramHandler();
    // Has a port of its own but sends well-formed commands, so the sender's port is the only
    // ground for refusing them.
    UdpPeer stranger;
    ASSERT_TRUE(stranger.isValid());
    ASSERT_TRUE(stranger.sendTo(consolePort, command(4, 3, 100, 50)));
    ASSERT_TRUE(stranger.sendTo(consolePort, command(4, 1)));
    // Each entry breaks the format in its own way: kind 5, byte 2 not zero, byte 3 not 7, one byte
    // short, one byte long, and a right-sized datagram whose bytes 2 and 3 are both 4.
    const QByteArray malformed[] = {
        command(5, 3, 100, 50),        withByte(command(4, 3, 100, 50), 2, 0x10),
        withByte(command(4, 1), 3, 0), command(4, 3, 100, 50, 13),
        command(4, 1, 0, 0, 15),       QByteArray(14, '\x04'),
    };
    for (const QByteArray& d : malformed)
        ASSERT_TRUE(peer.sendTo(consolePort, d));
    ASSERT_TRUE(waitUntil([&] {
        return handler->foreignDatagrams() + handler->malformedDatagrams() == 2 + std::size(malformed);
    }));
    EXPECT_EQ(handler->foreignDatagrams(), 2u);
    EXPECT_EQ(handler->malformedDatagrams(), std::size(malformed));
    // Has to be read before tick(), which sends a counted command of its own.
    EXPECT_EQ(link->udpDatagramCount(), 0);
    // Ten ticks: the status frame only, no release or lock frame.
    const auto frames = tick(10);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(uchar(frames[0][kBfKind]), kKindStatus);
}

TEST_F(TrackerCommands, AfterLockThenReleaseTheLockFrameWaitsForTheNextLock)
{
    open(LinkKind::Tracker);
    sendCounted({command(4, 3, 77, 22), command(4, 1)}, 2);
    auto frames = tick();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], release());
    // The test runs five ticks in all, so the status frame of the tenth never appears among the
    // frames checked.
    EXPECT_TRUE(tick(3).empty());
    sendCounted({command(4, 2)}, 1);
    frames = tick();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], lockAt(0, 0));
}

TEST_F(TrackerCommands, EveryTenthTickSendsTheStatusFrame)
{
    open(LinkKind::Tracker);
    VkShellInstance& shell = VkShellInstance::instance();

    // Before any navigation: zero time (the year 2010), zero position.
    auto frames = tick(9);
    EXPECT_TRUE(frames.empty());
    frames = tick();
    ASSERT_EQ(frames.size(), 1u);
    const uchar* c = reinterpret_cast<const uchar*>(frames[0].constData());
    EXPECT_EQ(c[kBfKind], kKindStatus);
    EXPECT_EQ(c[kScMarker], kStatusMarker);
    EXPECT_EQ(le::readU16(c + kScYear), 2010);
    EXPECT_EQ(c[kBfChecksum], byteSum(c, kBfChecksum));

    GpsTime t;
    t.year = 2019, t.month = 3, t.day = 4, t.hour = 5, t.minute = 41, t.second = 15;
    // Latitude and longitude are stored in units of 1e-7 degree, altitude in thousandths and
    // angles in tenths: 317654321 is read back as 31.7654321, 123456 as 123.456 and -450 as a
    // pitch of -45. The yaw of 2700 is 270 degrees and arrives wrapped to -90.
    shell.storeNavigation(t.pack(), 317654321, -1224567890, 123456);
    shell.storeGimbalAngles(-450, 2700);
    frames = tick(9);
    ASSERT_TRUE(frames.empty());
    frames = tick();
    ASSERT_EQ(frames.size(), 1u);
    // Has to be set again: the assignment to frames replaced the array the old pointer led into.
    c = reinterpret_cast<const uchar*>(frames[0].constData());
    EXPECT_EQ(le::readU16(c + kScYear), 2019);
    EXPECT_EQ(c[kScMonth], 3);
    EXPECT_EQ(c[kScDay], 4);
    EXPECT_EQ(c[kScHour], 5);
    EXPECT_EQ(c[kScMinute], 41);
    EXPECT_EQ(c[kScSecond], 15);
    EXPECT_FLOAT_EQ(le::readF32(c + kScYaw), -90.0f);
    EXPECT_FLOAT_EQ(le::readF32(c + kScPitch), -45.0f);
    EXPECT_DOUBLE_EQ(le::readF64(c + kScLatitude), 31.7654321);
    EXPECT_DOUBLE_EQ(le::readF64(c + kScLongitude), -122.456789);
    EXPECT_FLOAT_EQ(le::readF32(c + kScAltitude), 123.456f);
    EXPECT_EQ(c[kBfChecksum], byteSum(c, kBfChecksum));
    // Everything else is zero.
    QByteArray rest = frames[0];
    // Blanks the fields checked above in a copy, so that whatever is left must equal an all-zero
    // frame. The + 4 in the later loops covers the last float of each group.
    for (int i : {0, 1, 2, kBfKind, kScMarker, kBfChecksum})
        rest[i] = 0;
    for (int i = kScYear; i <= kScSecond; ++i)
        rest[i] = 0;
    for (int i = kScYaw; i < kScPitch + 4; ++i)
        rest[i] = 0;
    for (int i = kScLatitude; i < kScAltitude + 4; ++i)
        rest[i] = 0;
    EXPECT_EQ(rest, QByteArray(kBoardFrameSize, '\0'));
}

// With the UDP side open and the serial side closed the ticks still count,
// but nothing is queued.
TEST_F(TrackerCommands, TicksCountWhileTheSerialSideIsClosed)
{
    openUdp(LinkKind::Tracker);
    sendCounted({command(4, 3, 1, 1)}, 1);
    // These are ticks 1 to 5. The lock stays armed through them because nothing is sent while the
    // serial side is closed, and the "none" after them shows that they have run.
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(link->datagramHandler(), "onSendTimeout", Qt::QueuedConnection);
    sendCounted({command(4, 0)}, 1);
    openSerial(LinkKind::Tracker);
    // The lock armed before goes on tick 6; the tenth sends the status frame.
    auto frames = tick(4);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], release());
    EXPECT_EQ(frames[1], lockAt(1, uint16_t(-1)));
    // Tick 10, after five with the port closed and four with it open.
    frames = tick();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(uchar(frames[0][kBfKind]), kKindStatus);
}

}  // namespace

namespace {

// The handler's own 50 ms timer: a status frame comes within a second, also
// after the UDP side was closed and opened again on the same handler.
TEST_F(TrackerRelay, TheSendTimerRunsAndSurvivesAReopen)
{
    open(LinkKind::Tracker);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Throws away frames sent before this round, so that in the second round the frame read
        // was not left over from before the reopening. At 50 ms a tick the tenth comes after about
        // half a second, well inside the 3000 ms limit.
        pty.drain();
        const QByteArray frame = pty.read(kBoardFrameSize, 3000);
        ASSERT_EQ(frame.size(), kBoardFrameSize);
        EXPECT_EQ(uchar(frame[kBfKind]), kKindStatus);
        UdpHandler* handler = link->datagramHandler();
        emit link->closeUdp();
        // The close request is a signal and may be handled later, so the test waits for the
        // handler to be closed before it opens the link again.
        ASSERT_TRUE(waitUntil([&] { return !handler->isOpen(); }));
        openUdp(LinkKind::Tracker);
        ASSERT_EQ(link->datagramHandler(), handler);
    }
}

}  // namespace
