// The gimbal link: FCS gimbal-line frames in on a pseudo-terminal become
// command records at the UDP peer; status datagrams from the peer become
// feedback frames on the pseudo-terminal.
#include "wire/Frame.h"
#include "wire/GimbalLine.h"
#include "PortHandler.h"
#include "RelayFixture.h"
#include "VkShellInstance.h"

#include <cmath>
#include <cstring>
#include <iterator>

using namespace GimbalLineWire;
using namespace GimbalRecords;

namespace {

QByteArray bytesOf(const uchar* p, int n)
{
    // This QByteArray constructor copies the n bytes, so the builders below may pass a local
    // buffer and return the result after that buffer is gone.
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

// Builds the data of one command item, starting from zeros. A length below kCmdMinLength gives an
// item without a zoom request. The two values are written whatever the length, so it must still
// reach the end of the second one, as the 7 used in the scenarios does.
QByteArray commandItem(int16_t pitchRate, int16_t yawRate, int16_t zoom, int length = kCmdMinLength)
{
    QByteArray d(length, '\0');
    uchar* p = reinterpret_cast<uchar*>(d.data());
    le::writeI16(p + kCmdValue1, pitchRate);
    le::writeI16(p + kCmdValue2, yawRate);
    // In a shorter item this write would run past the end of the array.
    if (length >= kCmdMinLength)
        le::writeI16(p + kCmdZoom, zoom);
    return d;
}

// Builds the data of one mode item. Below kModeValuesMinLength it holds the sub-command and zeros,
// and a and b are ignored. The length must be at least large enough for the sub-command byte.
QByteArray modeItem(uchar sub, int16_t a = 0, int16_t b = 0, int length = kModeValuesMinLength)
{
    QByteArray d(length, '\0');
    uchar* p = reinterpret_cast<uchar*>(d.data());
    p[kModeSubCommand] = sub;
    if (length >= kModeValuesMinLength) {
        le::writeI16(p + kModeValue1, a);
        le::writeI16(p + kModeValue2, b);
    }
    return d;
}

// Writes every field into a full-size buffer first and then cuts it to length, so an item one byte
// short still has real data in front of the cut. The length may not exceed the 128 bytes of the
// buffer.
QByteArray navigationItem(uint32_t time, int32_t latE7, int32_t lonE7, int32_t altMm,
                          int length = kNavMinLength)
{
    uchar p[128];
    // The filler is not zero, so a field read from the wrong offset gives a visibly wrong value
    // instead of a plausible 0.
    std::memset(p, 0x11, sizeof p);
    le::writeI32(p + kNavLatitude, latE7);
    le::writeI32(p + kNavLongitude, lonE7);
    le::writeI32(p + kNavAltitude, altMm);
    le::writeU32(p + kNavTime, time);
    return bytesOf(p, length);
}

QByteArray cmdFrame(int16_t a, int16_t b, int16_t zoom)
{
    return makeFrame({{kCommandItem, commandItem(a, b, zoom)}});
}

// The parts of a command record that vary between scenarios. The type and the enable byte are the
// same in each expected record and are added by recordBytes.
struct Record
{
    int16_t a;
    int16_t b;
    uchar mode;
    uchar zoom;
};

// Lays out the expected record independently of the link. With a = 300 and b = -400 the value
// bytes are 2C 01 and 70 FE, low byte first.
QByteArray recordBytes(const Record& r)
{
    // Bytes that no line below sets stay zero, and the comparison covers them too.
    uchar p[kCommandSize] = {};
    le::writeU32(p, kTypeCommand);
    le::writeI16(p + kCommandA, r.a);
    le::writeI16(p + kCommandB, r.b);
    p[kCommandMode] = r.mode;
    p[kCommandEnable] = kEnableRates;
    p[kCommandZoom] = r.zoom;
    return bytesOf(p, kCommandSize);
}

// An empty records list means that the bytes must produce no record at all; the test then listens
// for a fixed time instead of waiting for a count.
struct Step
{
    QByteArray bytes;             // written to the gimbal line at once
    std::vector<Record> records;  // what reaches the plug-in
};

// Steps of one scenario run on the same link, so zoom level and last command values carry over
// from step to step. Their order is therefore part of the expectation.
struct Scenario
{
    const char* name;
    std::vector<Step> steps;
};

// Turns pairs of zoom request and expected level into steps. The two values stay at 1 and 2, so
// only the zoom byte can differ between the records.
std::vector<Step> zoomSteps(const std::vector<std::pair<int16_t, uchar>>& requestsAndLevels)
{
    std::vector<Step> steps;
    for (const auto& r : requestsAndLevels)
        steps.push_back({cmdFrame(1, 2, r.first), {{1, 2, kModeNone, r.second}}});
    return steps;
}

std::vector<std::pair<int16_t, uchar>> upTo255()
{
    // 10 on the first item, then up in steps of 7 to 248, 255 and the stop.
    std::vector<std::pair<int16_t, uchar>> seq{{0, 10}};
    // The loop adds 34 levels, 17 to 248, since 10 + 34 * 7 = 248. One more step lands exactly on
    // 255.
    for (int level = 17; level <= 248; level += 7)
        seq.push_back({1, uchar(level)});
    // A request of 300 still moves the level by one step of 7, from 248 to 255: the sign of the
    // request counts, not its size.
    seq.push_back({300, 255});
    seq.push_back({1, 255});
    // Stepping down from the stop gives 255 - 7 = 248, which shows that the presses at the stop
    // were not stored up.
    seq.push_back({-1, 248});
    return seq;
}

// The expected zoom values assume a link that has seen no command item yet, so each scenario must
// start on a new one.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all{
        {"mode item before any command item sends zeros and zoom 0",
         {
             {makeFrame({{kModeItem, modeItem(5)}}), {{0, 0, kModeNone, 0}}},
         }},
        {"zoom: first command lifts to 10, five ups, a down clamps at 10", zoomSteps({{0, 10},
                                                                                      {1, 17},
                                                                                      {2, 24},
                                                                                      {3, 31},
                                                                                      {100, 38},
                                                                                      {1, 45},
                                                                                      {-1, 38},
                                                                                      {-1, 31},
                                                                                      {-1, 24},
                                                                                      {-1, 17},
                                                                                      {-5, 10},
                                                                                      {-1, 10},
                                                                                      {0, 10}})},
        {"zoom: the top stop at 255", zoomSteps(upTo255())},
        {"mode items: lock at a position, at the centre, release, other",
         {
             {cmdFrame(300, -400, 1), {{300, -400, kModeNone, 10}}},
             {makeFrame({{kModeItem, modeItem(kSubLockAt, 120, -250)}}),
              {{120, -250, kModeLockAtPosition, 10}}},
             {makeFrame({{kModeItem, modeItem(kSubLockAt, 0, 0)}}), {{0, 0, kModeLockCentre, 10}}},
             {makeFrame({{kModeItem, modeItem(kSubRelease, 7, 8)}}), {{7, 8, kModeRelease, 10}}},
             // Other sub-commands repeat the last command item's values.
             {makeFrame({{kModeItem, modeItem(1, 55, 66, 1)}}), {{300, -400, kModeNone, 10}}},
         }},
        {"items too short for their fields are ignored",
         {
             {makeFrame({{kCommandItem, commandItem(9, 9, 1, 7)}}), {}},
             {makeFrame({{kModeItem, modeItem(kSubLockAt, 1, 1, 6)}}), {}},
             {makeFrame({{kModeItem, QByteArray()}}), {}},
             {makeFrame({{kCommandItem, commandItem(4, 5, 0)}}), {{4, 5, kModeNone, 10}}},
         }},
        {"navigation and command in one frame give one record; other ids are skipped",
         {
             {makeFrame({{0x22, QByteArray(3, '\x40')},
                         {kNavigationItem, navigationItem(1, 2, 3, 4)},
                         {kCommandItem, commandItem(-10000, 10000, -1)}}),
              {{-10000, 10000, kModeNone, 10}}},
         }},
        {"several command items in one frame give a record each",
         {
             {makeFrame({{kCommandItem, commandItem(1, 1, 1)}, {kCommandItem, commandItem(2, 2, 1)}}),
              {{1, 1, kModeNone, 10}, {2, 2, kModeNone, 17}}},
         }},
        {"a frame that fails its CRC is not used",
         {
             {[] {
                  QByteArray f = cmdFrame(1, 1, 1);
                  // XOR with a value other than zero is certain to change the last byte, so the
                  // frame cannot pass its check by chance. The good frame in the next step shows
                  // that reading goes on after the bad one.
                  f[f.size() - 1] = char(f[f.size() - 1] ^ 0x5A);
                  return f;
              }(),
              {}},
             {cmdFrame(3, 3, 0), {{3, 3, kModeNone, 10}}},
         }},
    };
    return all;
}

class GimbalRelay : public RelayFixture
{};

TEST_F(GimbalRelay, GimbalLineItemsBecomeCommandRecords)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        // A new link drops the zoom level and the remembered values of the scenario before.
        link.reset(new ConnectHelper(&recorder));
        open(LinkKind::Gimbal);
        int stepNo = 0;
        for (const Step& step : s.steps) {
            SCOPED_TRACE(stepNo++);
            ASSERT_TRUE(pty.write(step.bytes));
            // receive returns as soon as the wanted number has come, so a surplus record is not
            // seen here. It turns up in the next step, or in the check after the last one. For an
            // empty list the full 150 ms are spent listening.
            const auto got = step.records.empty() ? receiveFor(150) : receive(step.records.size());
            ASSERT_EQ(got.size(), step.records.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].toHex(' '), recordBytes(step.records[i]).toHex(' ')) << "record " << i;
        }
        EXPECT_TRUE(receiveFor(50).empty());
    }
}

TEST_F(GimbalRelay, NavigationItemsFillTheSharedRunState)
{
    open(LinkKind::Gimbal);
    VkShellInstance& shell = VkShellInstance::instance();
    // Packed as year since 2010, month, day, hour, minute and second, from the high bits down:
    // 2019-03-04 05:41:15, which is 0x24C85A4F.
    const uint32_t packed = (9u << 26) | (3u << 22) | (4u << 17) | (5u << 12) | (41u << 6) | 15u;
    struct Case
    {
        int32_t lat, lon, alt;
        int length;
        bool stored;
    };
    // The lengths are the exact minimum, a longer item that must still be accepted, and one byte
    // too few, where nothing may be stored.
    const Case cases[] = {
        {317654321, -1224567890, 123456, kNavMinLength, true},
        {-337654321, 1512345678, -2500, kNavMinLength + 20, true},
        {100, 200, 300, kNavMinLength - 1, false},
    };
    for (const Case& c : cases) {
        // Without this reset, the values of an earlier case would remain and the case that must
        // not store anything could not be told from one that did.
        shell.storeNavigation(0, 0, 0, 0);
        // A command item behind it shows when the frame has been handled.
        ASSERT_TRUE(
            pty.write(makeFrame({{kNavigationItem, navigationItem(packed, c.lat, c.lon, c.alt, c.length)},
                                 {kCommandItem, commandItem(0, 0, 0)}})));
        // The shared state may be read only after this record has come, because the items of the
        // frame are handled in order and the command item is the last.
        ASSERT_EQ(receive(1).size(), 1u);
        EXPECT_EQ(shell.gpsTime.load(), c.stored ? packed : 0u);
        // Degrees are the integer divided by 1e7, so 317654321 becomes 31.7654321. Altitude goes
        // from millimetres to metres, so 123456 becomes 123.456.
        EXPECT_DOUBLE_EQ(shell.latitude, c.stored ? c.lat / 1e7 : 0.0);
        EXPECT_DOUBLE_EQ(shell.longitude, c.stored ? c.lon / 1e7 : 0.0);
        EXPECT_FLOAT_EQ(shell.altitude, c.stored ? float(c.alt / 1000.0) : 0.0f);
    }
}

TEST_F(GimbalRelay, FramesAreCountedFromTheOneAfterTheFirstGimbalItem)
{
    open(LinkKind::Gimbal);
    const QByteArray other = makeFrame({{0x22, QByteArray(2, '\x01')}});
    const QByteArray nav = makeFrame({{kNavigationItem, navigationItem(0, 0, 0, 0)}});
    // Expected count: the frame with id 0x22 adds nothing, the first navigation frame only starts
    // the counting, and the second one and the command frame make 2.
    ASSERT_TRUE(pty.write(other + nav + nav + cmdFrame(0, 0, 0)));
    ASSERT_EQ(receive(1).size(), 1u);
    EXPECT_EQ(link->serialFrameCount(), 2);
}

// More than 256 bytes arriving in one go are all used, not dropped with the
// rest of the port's input.
TEST_F(GimbalRelay, ALongBurstLosesNoRecord)
{
    open(LinkKind::Gimbal);
    QByteArray burst;
    const int frames = 40;  // 600 bytes; the queue holds 49 blocks
    for (int i = 0; i < frames; ++i)
        burst += cmdFrame(int16_t(i), int16_t(-i), 0);
    // Keeps the test meaningful if the frame size or count is changed: a short burst would not
    // exercise the case at all.
    ASSERT_GT(burst.size(), 512);
    ASSERT_TRUE(pty.write(burst));
    const auto got = receive(frames, 5000);
    // Each record carries its own pair i and -i, so a lost, repeated or exchanged record shows in
    // the comparison below. Zoom request 0 keeps the level at 10 throughout.
    ASSERT_EQ(got.size(), size_t(frames));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(got[i], recordBytes({int16_t(i), int16_t(-i), kModeNone, 10})) << i;
}

// Builds a status datagram from the plug-in. A size above kStatusSize appends zero bytes to a
// complete one; a smaller size gives only zeros and ignores the other arguments.
QByteArray status(uchar tracking, int16_t yaw, int16_t pitch, int16_t rateX = 0, int16_t rateY = 0,
                  int16_t rateZ = 0, int16_t spare = 0, int size = kStatusSize)
{
    QByteArray d(size, '\0');
    uchar* g = reinterpret_cast<uchar*>(d.data());
    // Returning here keeps the field writes below inside the array.
    if (size < kStatusSize)
        return d;
    g[kStFlag] = tracking;
    le::writeI16(g + kStYaw, yaw);
    le::writeI16(g + kStRateZ, rateZ);
    le::writeI16(g + kStPitch, pitch);
    le::writeI16(g + kStRateY, rateY);
    // A datagram without these two marker bytes is dropped as malformed, so they are needed for
    // any feedback to appear.
    g[kStMarker0] = 0xE1;
    g[kStMarker1] = 0x96;
    le::writeI16(g + kStRateX, rateX);
    le::writeI16(g + kStatusSpare, spare);
    return d;
}

TEST_F(GimbalRelay, StatusDatagramsBecomeFeedbackFrames)
{
    open(LinkKind::Gimbal);
    struct Case
    {
        uchar tracking;
        int16_t yaw, pitch, rateX, rateY, rateZ, spare;
        // Yaw and pitch are sent times 10 in 16 bits. Yaw 3700 gives 37000, which does not fit and
        // arrives as 37000 - 65536 = -28536.
        int16_t fbYaw, fbPitch;  // item 0x20, truncated to 16 bits
        // 1 only for the status byte 0x55. The case with 0x54 expects 0 here, although item 0x20
        // carries the byte unchanged.
        uchar anTracking;        // item 0x90
        // Degrees, the raw words divided by 10. Yaw up to 180.0 stays as it is and above that 360
        // is taken off, so 1805 becomes -179.5. The raw words 3600, 3700 and -100 are expected to
        // store 0.
        float angle1, angle2;    // shared run state
    };
    const Case cases[] = {
        {0x55, 2700, -450, 123, -456, 789, 0, 27000, -4500, 1, -45.0f, -90.0f},
        {0x00, 3700, 450, 0, 0, 0, 0, int16_t(37000 - 65536), 4500, 0, 45.0f, 0.0f},
        {0x54, 1795, -1000, -32768, 32767, 1, 2, 17950, -10000, 0, -100.0f, 179.5f},
        {0x55, 1800, 0, 0, 0, 0, 0, 18000, 0, 1, 0.0f, 180.0f},
        {0x55, 1805, 1, 0, 0, 0, 0, 18050, 10, 1, 0.1f, -179.5f},
        {0x55, 3600, 0, 0, 0, 0, 0, int16_t(36000 - 65536), 0, 1, 0.0f, 0.0f},
        {0x55, -100, 0, 0, 0, 0, 0, -1000, 0, 1, 0.0f, 0.0f},
    };
    VkShellInstance& shell = VkShellInstance::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // Removes leftover output, so that the frame read below belongs to this case.
        pty.drain();
        ASSERT_TRUE(
            peer.sendTo(consolePort, status(c.tracking, c.yaw, c.pitch, c.rateX, c.rateY, c.rateZ, c.spare)));
        const QByteArray frame = pty.read(kFeedbackFrameSize, 2000);
        ASSERT_EQ(frame.size(), kFeedbackFrameSize);
        const uchar* f = reinterpret_cast<const uchar*>(frame.constData());
        ASSERT_TRUE(frameCrcValid(f, frame.size()));
        // The length byte counts what follows it, CRC included: 61 bytes in the frame less the 3
        // up to and including the length.
        EXPECT_EQ(f[FrameWire::kLengthOffset], 58);
        ASSERT_EQ(countItems(f), 2);
        uchar n = 0;
        const uchar* first = getItem(f, 0, &n);
        ASSERT_EQ(first[0], kFeedbackItem);
        ASSERT_EQ(n, kFbLength);
        const uchar* fb = first + FrameWire::kItemDataOffset;
        const uchar* second = getItem(f, 1, &n);
        ASSERT_EQ(second[0], kAnglesItem);
        ASSERT_EQ(second[1], kAnLength);
        const uchar* an = second + FrameWire::kItemDataOffset;

        EXPECT_EQ(fb[kFbTracking], c.tracking);
        EXPECT_EQ(le::readI16(fb + kFbPitch), c.fbPitch);
        EXPECT_EQ(le::readI16(fb + kFbYaw), c.fbYaw);
        // Blanks the bytes already checked in a copy and compares the rest with zeros, so a value
        // written to a wrong place in the item is noticed.
        QByteArray fbZeros = bytesOf(fb, kFbLength);
        fbZeros[kFbTracking] = fbZeros[kFbPitch] = fbZeros[kFbPitch + 1] = fbZeros[kFbYaw] =
            fbZeros[kFbYaw + 1] = 0;
        EXPECT_EQ(fbZeros, QByteArray(kFbLength, '\0'));

        EXPECT_EQ(an[kAnTracking], c.anTracking);
        // Item 0x90 has 32-bit fields, so nothing wraps here: pitch -450 gives -45000 and a rate
        // of -32768 gives -327680.
        EXPECT_EQ(le::readI32(an + kAnPitch), c.pitch * 100);
        EXPECT_EQ(le::readI32(an + kAnSpare), c.spare * 100);
        EXPECT_EQ(le::readI32(an + kAnYaw), c.yaw * 100);
        EXPECT_EQ(le::readI32(an + kAnRateX), c.rateX * 10);
        EXPECT_EQ(le::readI32(an + kAnRateY), c.rateY * 10);
        EXPECT_EQ(le::readI32(an + kAnRateZ), c.rateZ * 10);

        EXPECT_FLOAT_EQ(shell.gimbalAngle1, c.angle1);
        EXPECT_FLOAT_EQ(shell.gimbalAngle2, c.angle2);
    }
}

TEST_F(GimbalRelay, OtherLengthsAreCountedButProduceNothing)
{
    open(LinkKind::Gimbal);
    // Reading the counter also restarts it, which is why sendCounted adds up its results. This
    // call discards whatever was counted before.
    link->udpDatagramCount();
    sendCounted(
        {status(0, 100, 100, 0, 0, 0, 0, 18), status(0, 100, 100, 0, 0, 0, 0, 20), QByteArray(1, '\x55')}, 3);
    EXPECT_TRUE(pty.read(1, 150).isEmpty());
}

// Only the plug-in's status datagrams, from its own port and with their
// markers, become feedback for the FCS; the rest is counted and dropped.
TEST_F(GimbalRelay, OnlyStatusDatagramsFromThePeersPortReachTheFcs)
{
    open(LinkKind::Gimbal);
    UdpHandler* handler = link->datagramHandler();
    VkShellInstance& shell = VkShellInstance::instance();
    // Starting from zero lets the checks further down show that no rejected datagram changed the
    // angles.
    shell.storeGimbalAngles(0, 0);
    pty.drain();
    UdpPeer stranger;
    ASSERT_TRUE(stranger.isValid());
    ASSERT_TRUE(stranger.sendTo(consolePort, status(0x55, 900, -300)));

    // Changes a single byte of an otherwise valid datagram, so a rejection can only come from that
    // byte.
    auto broken = [](int at, char value) {
        QByteArray d = status(0x55, 900, -300);
        d[at] = value;
        return d;
    };
    const QByteArray malformed[] = {
        broken(kStMarker0, '\x00'),           broken(kStMarker1, '\x97'),
        broken(kStMarker0, '\x96'),           status(0x55, 900, -300, 0, 0, 0, 0, 18),
        status(0x55, 900, -300).append('\0'), QByteArray(19, '\x55'),
    };
    for (const QByteArray& d : malformed)
        ASSERT_TRUE(peer.sendTo(consolePort, d));
    // Waits for 7 rejections, one foreign and six malformed. Checking for silence earlier could
    // pass merely because the datagrams had not been handled yet.
    ASSERT_TRUE(waitUntil([&] {
        return handler->foreignDatagrams() + handler->malformedDatagrams() == 1 + std::size(malformed);
    }));
    EXPECT_TRUE(pty.read(1, 100).isEmpty()) << "no feedback frame reached the FCS";
    EXPECT_EQ(handler->foreignDatagrams(), 1u);
    EXPECT_EQ(handler->malformedDatagrams(), std::size(malformed));
    EXPECT_FLOAT_EQ(shell.gimbalAngle1, 0.0f);
    EXPECT_FLOAT_EQ(shell.gimbalAngle2, 0.0f);

    ASSERT_TRUE(peer.sendTo(consolePort, status(0x55, 900, -300)));
    // Asks for one byte more than a frame, so that output from a rejected datagram would make the
    // size wrong. It also shows that the link still relays after the rejections.
    EXPECT_EQ(pty.read(kFeedbackFrameSize + 1, 1000).size(), kFeedbackFrameSize);
    EXPECT_FLOAT_EQ(shell.gimbalAngle2, 90.0f);
}

// No 10 ms spacing on this link: back-to-back status datagrams each give a frame.
TEST_F(GimbalRelay, EveryStatusDatagramIsRelayed)
{
    open(LinkKind::Gimbal);
    const int count = 8;
    // Yaw 0, 10, up to 70 marks each datagram; the feedback must show 0, 100, up to 700 in the
    // same order.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(peer.sendTo(consolePort, status(0, int16_t(10 * i), 0)));
    const QByteArray all = pty.read(count * kFeedbackFrameSize, 3000);
    ASSERT_EQ(all.size(), count * kFeedbackFrameSize);
    for (int i = 0; i < count; ++i) {
        const uchar* f = reinterpret_cast<const uchar*>(all.constData()) + i * kFeedbackFrameSize;
        uchar n = 0;
        const uchar* fb = getItem(f, 0, &n) + FrameWire::kItemDataOffset;
        EXPECT_EQ(le::readI16(fb + kFbYaw), 100 * i);
    }
    EXPECT_EQ(link->udpDatagramCount(), count);
}

}  // namespace

namespace {

// The zoom level and the remembered rate values live with the handler, which
// a close and a new open of the same link reuse.
TEST_F(GimbalRelay, ZoomAndLastValuesSurviveAClosedAndReopenedPort)
{
    open(LinkKind::Gimbal);
    // The first command lifts the zoom to 10 and the second to 17, leaving 11 and 22 as the
    // remembered values.
    ASSERT_TRUE(pty.write(cmdFrame(11, 22, 1) + cmdFrame(11, 22, 1)));
    ASSERT_EQ(receive(2).size(), 2u);
    PortHandler* handler = link->serialHandler();
    emit link->closePortConnect();
    // The port must be seen closed before it is opened again, or the test might go on with a port
    // that never closed.
    ASSERT_TRUE(waitUntil([&] { return !handler->isOpen(); }));
    // Only the serial side is reopened; the UDP side stays open and keeps its port.
    openSerial(LinkKind::Gimbal);
    ASSERT_EQ(link->serialHandler(), handler);
    // The mode item shows the kept state before a command can change it: 11, 22 and zoom 17. A
    // fresh handler would give zeros, and then 10 instead of 24 for the command.
    ASSERT_TRUE(pty.write(makeFrame({{kModeItem, modeItem(1)}}) + cmdFrame(5, 6, 1)));
    const auto got = receive(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], recordBytes({11, 22, kModeNone, 17}));
    EXPECT_EQ(got[1], recordBytes({5, 6, kModeNone, 24}));
}

}  // namespace
