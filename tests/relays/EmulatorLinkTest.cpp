// The two device emulators against the console's gimbal and tracker links:
// the emulator on a pseudo-terminal, a loopback UDP peer as the gimbal plug-in.
#include "ConnectHelper.h"
#include "GimbalLineEmulator.h"
#include "wire/GimbalLine.h"
#include "GpsTime.h"
#include "LinkTestSupport.h"
#include "TrackerBoardEmulator.h"
#include "wire/TrackerBoard.h"
#include "UdpPeer.h"
#include "VkShellInstance.h"
#include "udphandler.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Joins a console link to a pseudo-terminal on its serial side and a loopback peer on its UDP
// side. SetUp only makes the endpoints; a test calls open with the kind of link it needs, and then
// starts an emulator on line.
class EmulatorLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(line.openPty("", error)) << error;
        ASSERT_TRUE(peer.isValid());
        link.reset(new ConnectHelper(&recorder));
    }

    void open(LinkKind kind)
    {
        const QString port = QString::fromStdString(line.slaveName());
        if (kind == LinkKind::Gimbal) {
            link->openGimbalSerial(port, 115200);
            link->openGimbalUdp("127.0.0.1", "0", peer.portText());
        } else {
            link->openTrackerSerial(port, 115200);
            link->openTrackerUdp("127.0.0.1", "0", peer.portText());
        }
        // The outcome of opening arrives through the recorder, so both reports are awaited before
        // their success flags are read.
        ASSERT_TRUE(waitUntil([&] { return !recorder.ports.empty() && !recorder.udps.empty(); }));
        ASSERT_TRUE(recorder.ports.back().second);
        ASSERT_TRUE(recorder.udps.back().second);
        // The local port was given as 0, which lets the system choose a free one. Tests need the
        // real number to send datagrams to the console.
        consolePort = link->datagramHandler()->boundPort();
    }

    // Receives datagrams until one satisfies pred (true) or the time is up.
    bool receiveUntil(const std::function<bool(const QByteArray&)>& pred, int timeoutMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const QByteArray d = peer.receive(10);
            // A datagram that doesn't satisfy pred is thrown away, so a test that expects several
            // records has to ask for them in the order they will arrive.
            if (!d.isNull() && pred(d))
                return true;
            // Lets pending Qt events run between receives; anything in the link that relies on
            // this thread's event loop would otherwise stand still during the wait.
            QCoreApplication::processEvents();
        }
        return false;
    }

    // Destroys the link while line, peer and recorder still exist, since it was given a pointer to
    // the recorder.
    void TearDown() override { link.reset(); }

    SerialLine line;
    UdpPeer peer;
    OpenRecorder recorder;
    std::unique_ptr<ConnectHelper> link;
    uint16_t consolePort = 0;
};

TEST_F(EmulatorLink, GimbalLineCommandsReachThePlugInAndFeedbackComesBack)
{
    using namespace GimbalLineWire;
    using namespace GimbalRecords;
    open(LinkKind::Gimbal);
    GimbalLineEmulator::Options options;
    options.rateHz = 100;
    options.navigation = {31.5, -122.25, 150.0, GpsTime{2019, 3, 4, 5, 41, 15}.pack()};
    options.pitchRate = 1000;
    options.yawRate = -2000;
    // The script changes the starting rates 1000 and -2000 in stages, and the three waits below
    // follow them: the starting state, then zoom 17 with mode 3 at 100, 200, then rates 0 and 500.
    // The last stage also shows that a rates step ends the mode but keeps the zoom.
    for (const char* text : {"0.1 zoom up", "0.1 mode 3 100 200", "0.2 rates 0 500"}) {
        GimbalLineEmulator::Step step;
        std::string error;
        ASSERT_TRUE(GimbalLineEmulator::parseStep(text, step, error)) << error;
        options.script.push_back(step);
    }
    GimbalLineEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.start(line, options, error)) << error;

    // The size is compared first, so the && chain never reads fields from a datagram that is too
    // short.
    auto record = [](const QByteArray& d, int16_t a, int16_t b, uchar mode, uchar zoom) {
        const uchar* p = reinterpret_cast<const uchar*>(d.constData());
        return d.size() == kCommandSize && le::readI16(p + kCommandA) == a &&
               le::readI16(p + kCommandB) == b && p[kCommandMode] == mode && p[kCommandZoom] == zoom;
    };
    EXPECT_TRUE(receiveUntil([&](const QByteArray& d) { return record(d, 1000, -2000, kModeNone, 10); }));
    EXPECT_TRUE(
        receiveUntil([&](const QByteArray& d) { return record(d, 100, 200, kModeLockAtPosition, 17); }));
    EXPECT_TRUE(receiveUntil([&](const QByteArray& d) { return record(d, 0, 500, kModeNone, 17); }));

    VkShellInstance& shell = VkShellInstance::instance();
    // These are the values from options.navigation, so they show that the emulator's navigation
    // data crossed the serial line and was stored in the shared shell.
    EXPECT_NEAR(shell.latitude, 31.5, 1e-7);
    EXPECT_NEAR(shell.longitude, -122.25, 1e-7);
    EXPECT_NEAR(shell.altitude, 150.0, 1e-3);
    EXPECT_EQ(GpsTime::unpack(shell.gpsTime).minute, 41);

    // The plug-in's status: tracking, yaw 270.0, pitch -45.0, a yaw rate.
    uchar g[kStatusSize] = {kTrackingFlag};
    le::writeI16(g + kStYaw, 2700);
    le::writeI16(g + kStPitch, -450);
    le::writeI16(g + kStRateZ, 1234);
    g[kStMarker0] = kStatusMarker0;
    g[kStMarker1] = kStatusMarker1;
    ASSERT_TRUE(peer.sendTo(consolePort, QByteArray(reinterpret_cast<const char*>(g), kStatusSize)));
    GimbalLineEmulator::Feedback f;
    // latest gives false until feedback has reached the emulator over the serial line.
    ASSERT_TRUE(waitUntil([&] { return emulator.latest(f); }));
    emulator.stop();
    EXPECT_TRUE(f.tracking);
    EXPECT_EQ(f.status, kTrackingFlag);
    // The scales differ: angles are sent in tenths of a degree, so 2700 reads as 270.0, while the
    // rate is in hundredths, so 1234 reads as 12.34. yawHundredths is therefore ten times the yaw
    // value sent.
    EXPECT_DOUBLE_EQ(f.yaw, 270.0);
    EXPECT_DOUBLE_EQ(f.pitch, -45.0);
    EXPECT_DOUBLE_EQ(f.rateZ, 12.34);
    EXPECT_EQ(f.yawHundredths, 27000);
    EXPECT_EQ(emulator.stats().feedbackBad, 0u);
}

TEST_F(EmulatorLink, TrackerBoardLocksWhereItIsToldAndChecksWhatItReceives)
{
    using namespace TrackerBoardWire;
    using namespace GimbalRecords;
    open(LinkKind::Tracker);
    VkShellInstance& shell = VkShellInstance::instance();
    // The shell takes scaled integers: 315000000 is 31.5 degrees in steps of 1e-7, 150000 is an
    // altitude of 150 in thousandths, and the angles below are in tenths of a degree. The board
    // status at the end of the test is compared with the unscaled values.
    shell.storeNavigation(GpsTime{2019, 3, 4, 5, 41, 15}.pack(), 315000000, -1222500000, 150000);
    shell.storeGimbalAngles(-450, 2700);

    TrackerBoardEmulator::Options options;
    options.locked = true;
    options.x = 100;
    options.y = -50;
    TrackerBoardEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.start(line, options, error)) << error;

    auto report = [](const QByteArray& d, uchar state, int16_t x, int16_t y) {
        const char* p = d.constData();
        return d.size() == kTrackerReportSize && uchar(p[kReportState]) == state &&
               le::readI16(p + kReportX) == x && le::readI16(p + kReportY) == y;
    };
    // Vertical offsets change sign between the board and the plug-in: the emulator's y of -50 has
    // to arrive as 50.
    EXPECT_TRUE(receiveUntil([&](const QByteArray& d) { return report(d, kTrackerTracking, 100, 50); }));

    auto command = [&](uchar cmd, uint16_t x, uint16_t y) {
        uchar t[kTrackerCommandSize] = {kTrackerCommandByte0, cmd, 0, 7};
        le::writeU16(t + kTcX, x);
        le::writeU16(t + kTcY, y);
        ASSERT_TRUE(
            peer.sendTo(consolePort, QByteArray(reinterpret_cast<const char*>(t), kTrackerCommandSize)));
    };
    // Lock at (30, 40): the board is sent release then lock at (30, -40).
    command(kTrackerLockAtPosition, 30, 40);
    EXPECT_TRUE(receiveUntil([&](const QByteArray& d) { return report(d, kTrackerTracking, 30, 40); }));
    command(kTrackerRelease, 0, 0);
    EXPECT_TRUE(receiveUntil([&](const QByteArray& d) { return report(d, kTrackerNoLock, 0, 0); }));

    TrackerBoardEmulator::BoardStatus s;
    ASSERT_TRUE(waitUntil([&] { return emulator.latestStatus(s); }, 3000));
    // The emulator is stopped before its counters are read, so that they are final.
    emulator.stop();
    const TrackerBoardEmulator::Stats st = emulator.stats();
    // One release came ahead of the lock and the other from the explicit release command.
    EXPECT_EQ(st.releaseFrames, 2u);
    EXPECT_EQ(st.lockFrames, 1u);
    // How many status frames arrive may depend on timing, so only a lower bound is checked.
    EXPECT_GE(st.statusFrames, 1u);
    EXPECT_EQ(st.badFrames, 0u);
    EXPECT_EQ(st.skippedBytes, 0u);
    EXPECT_EQ(s.year, 2019);
    EXPECT_EQ(s.second, 15);
    EXPECT_DOUBLE_EQ(s.latitude, 31.5);
    EXPECT_DOUBLE_EQ(s.longitude, -122.25);
    EXPECT_FLOAT_EQ(s.altitude, 150.0f);
    // The shell was given 270.0 degrees; the board receives the same direction written as -90.
    EXPECT_FLOAT_EQ(s.yaw, -90.0f);
    EXPECT_FLOAT_EQ(s.pitch, -45.0f);
}

// A frame whose constant bytes are wrong is counted as bad, even with a
// matching checksum.
TEST(TrackerBoardFrames, ConstantBytesAreChecked)
{
    using namespace TrackerBoardWire;
    using namespace GimbalRecords;
    struct Case
    {
        const char* name;
        uchar kind;
        int poke;  // byte set to 1 (-1: none)
        bool good;
    };
    // Kind 0 stands for the default lock and is accepted, while 0x55 shows that a kind outside the
    // known ones is refused even when the rest of the frame is in order.
    const Case cases[] = {
        {"release", kKindRelease, -1, true}, {"release with a stray byte", kKindRelease, 20, false},
        {"default lock", 0, -1, true},       {"default lock with a stray byte", 0, 9, false},
        {"status", kKindStatus, -1, true},   {"status with a stray byte in the gap", kKindStatus, 24, false},
        {"unknown kind", 0x55, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The initializer zeroes the remaining bytes. The stray-byte rows depend on this, as the
        // single 1 they set is then the only difference from the good frame of the same kind.
        uchar f[kBoardFrameSize] = {kBoardHeader1, kBoardHeader2, kBoardHeader3};
        f[kBfKind] = c.kind;
        // A status frame carries one more constant byte than the other kinds built here.
        if (c.kind == kKindStatus)
            f[kScMarker] = kStatusMarker;
        if (c.poke >= 0)
            f[c.poke] = 1;
        // The sum is taken after the poke and includes the changed byte, so a refusal comes from
        // the constants or the kind and not from the checksum.
        f[kBfChecksum] = byteSum(f, kBfChecksum);
        TrackerBoardEmulator::Kind kind;
        EXPECT_EQ(TrackerBoardEmulator::classify(f, kind), c.good);
        // With one bit of the checksum flipped, even the good frames must fail.
        f[kBfChecksum] ^= 1;
        EXPECT_FALSE(TrackerBoardEmulator::classify(f, kind));
    }
}

TEST(EmulatorSteps, TextsAreParsedOrRefusedWithAReason)
{
    struct Case
    {
        const char* text;
        bool gimbal;  // else tracker
        bool ok;
    };
    // Refused rows cover a missing or negative leading number, too few or too many values, unknown
    // words and values out of range: 300 doesn't fit a mode byte, 91 is beyond the highest
    // latitude, and 40000 exceeds the 32767 of a signed 16-bit rate.
    const Case cases[] = {
        {"0.5 rates 100 -200", true, true},
        {"2 zoom up", true, true},
        {"2 zoom sideways", true, false},
        {"1 mode 3 10 20", true, true},
        {"1 mode 18", true, true},
        {"1 mode 300", true, false},
        {"1 position 31.5 -122.2 150", true, true},
        {"1 position 91 0 0", true, false},
        {"1 rates 40000 0", true, false},
        {"rates 1 2", true, false},
        {"-1 zoom up", true, false},
        {"1 rates 1 2 3", true, false},
        {"1 lock 100 -50", false, true},
        {"3 idle", false, true},
        {"3 lock 1", false, false},
        {"3 follow", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        bool ok;
        // Each emulator has its own Step type and its own words, so the flag decides which parser
        // sees the text: zoom and mode belong to the gimbal, lock and idle to the tracker.
        if (c.gimbal) {
            GimbalLineEmulator::Step step;
            ok = GimbalLineEmulator::parseStep(c.text, step, error);
        } else {
            TrackerBoardEmulator::Step step;
            ok = TrackerBoardEmulator::parseStep(c.text, step, error);
        }
        EXPECT_EQ(ok, c.ok);
        // A refusal must come with a reason, and a success must leave error empty.
        EXPECT_EQ(error.empty(), c.ok);
    }
}

// The stable name of an emulator's pty: a second emulator on the same link
// takes it over at once, and the first one's end leaves it to the second.
TEST(EmulatorLine, LinkNameIsTakenOverByTheNextEmulator)
{
    QTemporaryDir folder;
    const std::string link = (folder.path() + QStringLiteral("/gimbal-port")).toStdString();
    std::string error;
    SerialLine first;
    ASSERT_TRUE(first.openPty(link, error)) << error;
    // The stable name is a symbolic link to the pty's slave device, so other programs can use a
    // fixed path although the device name may differ between runs.
    EXPECT_EQ(QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString(), first.slaveName());
    SerialLine second;
    ASSERT_TRUE(second.openPty(link, error)) << error;
    EXPECT_EQ(QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString(), second.slaveName());
    // The link now leads to the second pty, so closing the first must not remove it.
    first.close();
    EXPECT_EQ(QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString(), second.slaveName());
    // The link leads to a device and not to a regular file, and Qt lists such entries under
    // QDir::System. Without that flag the count would be 0.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).size() == 1)
        << "no leftover temporary link";
    second.close();
    // isSymLink looks at the link itself. exists would follow it, and would also give false for a
    // link left behind with its target gone.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
}

// The programs as a script drives them: --help, and a refused flag.
TEST(EmulatorPrograms, HelpAndRefusedInput)
{
    // Each row is one run of a program; output is a text that must occur somewhere in what it
    // prints. The exit codes tell the outcomes apart: 0 for help, 2 for refused arguments and 1
    // for a port that can't be opened.
    struct Case
    {
        const char* program;
        QStringList args;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {TOLVO_GIMBAL_LINE_EMULATOR, {"--help"}, 0, "--link PATH"},
        {TOLVO_GIMBAL_LINE_EMULATOR, {"--link", "x", "--step", "1 zoom left"}, 2, "zoom needs up or down"},
        {TOLVO_GIMBAL_LINE_EMULATOR, {"--rate"}, 2, "--rate needs a value"},
        {TOLVO_TRACKER_BOARD_EMULATOR, {"--help"}, 0, "--lock X Y"},
        {TOLVO_TRACKER_BOARD_EMULATOR, {"--pty-link", "x", "--lock", "1", "two"}, 2, "not a number"},
        {TOLVO_TRACKER_BOARD_EMULATOR, {"--port", "/nonexistent/tty", "--duration", "1"}, 1, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        // Standard error is merged into standard output, so readAll finds the text whichever
        // stream the program wrote it to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(c.program, c.args);
        // A program that went on running instead of refusing its arguments fails here after five
        // seconds; the exit code has a meaning only once the process has ended.
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        EXPECT_TRUE(p.readAll().contains(c.output));
    }
}

}  // namespace
