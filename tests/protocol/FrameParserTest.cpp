/*
 * Feeds byte streams to the frame parser and checks what reaches its listener. The parser keeps
 * incomplete input between calls, looks for the sync word AB 0E, waits for as many bytes as the
 * length byte announces, and hands each complete frame to onFrame with the result of the integrity
 * test. Recorder copies each delivery, so a test can compare the frames after the feeds are done.
 * The tests cover split input, garbage, rejected frames and the limits of the buffer; heldBytes
 * shows what the parser still keeps.
 */
#include "QNProtocolBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uchar>;

struct Delivery
{
    bool valid;
    Bytes frame;
    // The address the parser passed in, kept only to compare slots. The bytes behind it may since
    // belong to another frame, so read the copy in frame.
    const uchar* where;
};

class Recorder : public Parselistener
{
public:
    void onFrame(bool valid, uchar* frame, int frameLen) override
    {
        // Copies the bytes during the call, because the parser reuses its delivery slots.
        got.push_back({valid, Bytes(frame, frame + frameLen), frame});
    }
    std::vector<Delivery> got;
};

// Length 5 covers the item 11 01 01 and the CRC 0x98E0, stored low byte first.
const Bytes kOneItem = {0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0xE0, 0x98};
const Bytes kEmpty = {0xAB, 0x0E, 0x02, 0x85, 0x81};

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ParserFixture : ::testing::Test
{
    ParserFixture() { parser.setListener(&rec); }
    void feed(const Bytes& b) { parser.feed(b.data(), static_cast<unsigned>(b.size())); }
    // One call per byte, so everything but the current byte has to come from what the parser
    // holds.
    void feedBytewise(const Bytes& b)
    {
        for (uchar c : b)
            parser.feed(&c, 1);
    }
    QNProtocolBase parser;
    Recorder rec;
};

struct WorkedFrame
{
    const char* name;
    Bytes bytes;
};

// ParserFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WorkedFrames : public ParserFixture, public ::testing::WithParamInterface<WorkedFrame>
{};

TEST_P(WorkedFrames, DeliveredWholeAndValidInAnyChunking)
{
    const Bytes& frame = GetParam().bytes;
    // Tries every piece size from single bytes up to the whole frame; with 8 bytes and a size of 3
    // the feeds are 3, 3 and 2 bytes long.
    for (size_t chunk = 1; chunk <= frame.size(); ++chunk) {
        SCOPED_TRACE(chunk);
        rec.got.clear();
        for (size_t at = 0; at < frame.size(); at += chunk) {
            // Checked before each feed, so a delivery made ahead of the last piece is caught.
            EXPECT_TRUE(rec.got.empty()) << "delivered before its last byte";
            const size_t n = std::min(chunk, frame.size() - at);
            parser.feed(frame.data() + at, static_cast<unsigned>(n));
        }
        ASSERT_EQ(rec.got.size(), 1u);
        EXPECT_TRUE(rec.got[0].valid);
        EXPECT_EQ(rec.got[0].frame, frame);
        // The same parser serves the next piece size, so nothing may be left over from this one.
        EXPECT_EQ(parser.heldBytes(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, WorkedFrames,
                         ::testing::Values(WorkedFrame{"OneItem", kOneItem}, WorkedFrame{"NoItems", kEmpty}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParserFixture, TwoFramesInOneFeedAreDeliveredInOrder)
{
    feed(concat({kOneItem, kEmpty}));
    ASSERT_EQ(rec.got.size(), 2u);
    EXPECT_EQ(rec.got[0].frame, kOneItem);
    EXPECT_EQ(rec.got[1].frame, kEmpty);
    EXPECT_TRUE(rec.got[0].valid && rec.got[1].valid);
}

// How a frame behind garbage reaches the parser, and what must come out.
struct GarbageCase
{
    const char* name;
    // Each entry is one call of feed, so where the bytes are split is part of the case.
    std::vector<Bytes> feeds;
};

class GarbageBeforeFrame : public ParserFixture, public ::testing::WithParamInterface<GarbageCase>
{};

TEST_P(GarbageBeforeFrame, FrameIsDelivered)
{
    for (const Bytes& f : GetParam().feeds)
        feed(f);
    // Exactly one delivery: the garbage in front must not be reported as an invalid frame.
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_TRUE(rec.got[0].valid);
    EXPECT_EQ(rec.got[0].frame, kOneItem);
}

// The item, CRC and length byte that follow the sync word. It must stay below kOneItem, since
// objects at namespace scope in one file are initialised in order.
const Bytes kOneItemTail(kOneItem.begin() + 2, kOneItem.end());

INSTANTIATE_TEST_SUITE_P(
    Inputs, GarbageBeforeFrame,
    ::testing::Values(GarbageCase{"OneCall", {concat({{0x00}, kOneItem})}},
                      // A garbage byte and the first sync byte held as a pair: the second
                      // byte must survive as a possible sync-word start.
                      GarbageCase{"SingleBytes", {{0x00}, {0xAB}, {0x0E}, kOneItemTail}},
                      GarbageCase{"PairInOneCall", {Bytes{0x00, 0xAB}, concat({{0x0E}, kOneItemTail})}},
                      GarbageCase{"SyncByteTwice", {{0xAB}, {0xAB}, {0x0E}, kOneItemTail}},
                      GarbageCase{"NoiseThenFrameBytewise",
                                  {{0x11}, {0x22}, {0x0E}, {0x33}, {0xAB}, {0x0E}, kOneItemTail}},
                      GarbageCase{"LongGarbage", {Bytes(40, 0x5A), kOneItem}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParserFixture, GarbageAndFrameFedBytewiseIsDelivered)
{
    // The AB before 34 is a false start that must be given up again, and the 0E between the frames
    // has no AB in front of it.
    feedBytewise(concat({{0x00, 0x12, 0xAB, 0x34}, kOneItem, {0x0E, 0x77}, kEmpty}));
    ASSERT_EQ(rec.got.size(), 2u);
    EXPECT_EQ(rec.got[0].frame, kOneItem);
    EXPECT_EQ(rec.got[1].frame, kEmpty);
}

TEST_F(ParserFixture, BadCrcIsReportedAndInnerFrameStillFound)
{
    // Outer frame: L = 8 (inner frame) + 2 filler + 2 CRC, with a wrong CRC.
    const Bytes outer = concat({{0xAB, 0x0E, 0x0C}, kOneItem, {0x55, 0x66}, {0x00, 0x00}});
    feed(outer);
    // The outer frame is complete at 3 + 12 = 15 bytes and is reported first, as invalid. The
    // inner frame is found only if the parser then resumes its search inside the rejected bytes
    // and does not skip all 15.
    ASSERT_EQ(rec.got.size(), 2u);
    EXPECT_FALSE(rec.got[0].valid);
    EXPECT_EQ(rec.got[0].frame, outer);
    EXPECT_TRUE(rec.got[1].valid);
    EXPECT_EQ(rec.got[1].frame, kOneItem);
}

TEST_F(ParserFixture, LengthAbove252DropsSyncWordSilently)
{
    // 0xFD is 253, which would make a frame of 256 bytes, one more than the largest. No delivery
    // marks the rejection, and the search goes on to the frame behind it.
    feed(concat({{0xAB, 0x0E, 0xFD, 0x01, 0x02}, kOneItem}));
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_TRUE(rec.got[0].valid);
    EXPECT_EQ(rec.got[0].frame, kOneItem);
    feed({0xAB, 0x0E, 0xFD});
    EXPECT_EQ(rec.got.size(), 1u);
    EXPECT_FALSE(parser.isSynchronised());
}

// Rejected frames must not leave so much held that the next 256-byte read
// overflows the buffer and the frames in it are lost.
struct RejectedBurst
{
    const char* name;
    Bytes rejected;  // one rejected frame or header
    int count;
    int reported;  // how many of them reach the listener as invalid
};

class RejectedFrames : public ParserFixture, public ::testing::WithParamInterface<RejectedBurst>
{};

TEST_P(RejectedFrames, CostNoFrameBehindThem)
{
    const RejectedBurst& c = GetParam();
    Bytes stream;
    for (int i = 0; i < c.count; ++i)
        stream = concat({stream, c.rejected});
    // These 60 frames are 480 bytes, more than one 256-byte read, so there is good data behind the
    // rejected bytes across several calls.
    for (int i = 0; i < 60; ++i)
        stream = concat({stream, kOneItem});
    for (size_t at = 0; at < stream.size(); at += 256)
        parser.feed(stream.data() + at, static_cast<unsigned>(std::min<size_t>(256, stream.size() - at)));
    // Both sides matter: a lost good frame lowers the total, and a rejected header that is
    // reported although it should be silent raises it.
    ASSERT_EQ(rec.got.size(), static_cast<size_t>(c.reported + 60));
    for (int i = 0; i < c.reported; ++i)
        EXPECT_FALSE(rec.got[static_cast<size_t>(i)].valid);
    for (size_t i = static_cast<size_t>(c.reported); i < rec.got.size(); ++i)
        EXPECT_EQ(rec.got[i].frame, kOneItem);
}

Bytes longFrameWithWrongCrc()
{
    Bytes f = {0xAB, 0x0E, 250};
    // 3 header bytes and the 250 announced make 253 bytes. Everything after the header is zero,
    // the CRC included.
    f.resize(3 + 250, 0x00);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, RejectedFrames,
    ::testing::Values(RejectedBurst{"OneLongBadCrc", longFrameWithWrongCrc(), 1, 1},
                      RejectedBurst{"ShortBadCrcs", {0xAB, 0x0E, 0x05, 0x11, 0x01, 0x01, 0x00, 0x00}, 60, 60},
                      RejectedBurst{"LengthsAbove252", {0xAB, 0x0E, 0xFD, 0x00}, 120, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParserFixture, NoiseLeavesExactlyOneByteHeld)
{
    Bytes noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uchar>((i * 7 + 3) % 0xA0);  // never 0xAB
    parser.feed(noise.data(), 256);
    // The last byte is kept in case it is the first half of a sync word, and it is kept even
    // though it is not AB. The rest must go, or noise would fill the buffer. The second feed, 44
    // bytes behind the held one, again leaves a single byte.
    EXPECT_EQ(parser.heldBytes(), 1u);
    parser.feed(noise.data() + 256, 44);
    EXPECT_EQ(parser.heldBytes(), 1u);
    EXPECT_TRUE(rec.got.empty());
}

// Deliveries rotate through ten slots: the first ten addresses differ and the eleventh equals the
// first. A listener that keeps the pointer therefore finds other data behind it ten deliveries
// later and must copy what it needs.
TEST_F(ParserFixture, EleventhDeliveryReusesFirstSlot)
{
    for (int i = 0; i < 11; ++i)
        feed(kEmpty);
    ASSERT_EQ(rec.got.size(), 11u);
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 10; ++j)
            EXPECT_NE(rec.got[i].where, rec.got[j].where);
    EXPECT_EQ(rec.got[10].where, rec.got[0].where);
}

TEST_F(ParserFixture, LengthsOutsideOneTo512AreIgnored)
{
    // 513 is one above the limit. The call is ignored as a whole and not cut to 512, or some of
    // these AB bytes would be held afterwards.
    Bytes big(513, 0xAB);
    parser.feed(kOneItem.data(), 0);
    parser.feed(big.data(), 513);
    EXPECT_EQ(parser.heldBytes(), 0u);
    feed(kOneItem);
    EXPECT_EQ(rec.got.size(), 1u);
}

TEST_F(ParserFixture, InputBeyond512HeldBytesIsCutOff)
{
    // 3 bytes held plus 511 new ones: the last two bytes do not fit, so the
    // frame at the end of the input loses its CRC.
    feed({0xAB, 0x0E, 252});
    // 503 zeros and the 8-byte frame make 511 bytes. With the 3 held that is 514, two more than
    // the buffer takes, so E0 98 is cut off.
    Bytes input(503, 0x00);
    input = concat({input, kOneItem});
    ASSERT_EQ(input.size(), 511u);
    feed(input);
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_FALSE(rec.got[0].valid);
    // The header fed first announced 252, so 3 + 252 bytes, here header and zeros, come out as one
    // invalid frame.
    EXPECT_EQ(rec.got[0].frame.size(), 255u);
    EXPECT_EQ(parser.heldBytes(), 6u);  // AB 0E 05 11 01 01, waiting for its CRC
    // These zeros take the place of the lost CRC and complete the second frame, which is then
    // invalid. Had E0 98 been kept, that frame would already have been delivered as valid.
    feed({0x00, 0x00});
    EXPECT_EQ(rec.got.size(), 2u);
    EXPECT_FALSE(rec.got[1].valid);
}

TEST(Parser, WorksWithoutListenerAndAfterOneIsSet)
{
    QNProtocolBase parser;
    parser.feed(kOneItem.data(), static_cast<unsigned>(kOneItem.size()));
    // Without a listener a complete frame is still consumed. It is not saved for later either: the
    // listener set afterwards sees only the next frame.
    EXPECT_EQ(parser.heldBytes(), 0u);
    Recorder rec;
    parser.setListener(&rec);
    parser.feed(kEmpty.data(), static_cast<unsigned>(kEmpty.size()));
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_EQ(rec.got[0].frame, kEmpty);
}

TEST(Parser, SubclassMayReplaceTheIntegrityTest)
{
    struct AcceptAll : QNProtocolBase
    {
        bool checkFrame(const uchar*, uchar) const override { return true; }
    };
    AcceptAll parser;
    Recorder rec;
    parser.setListener(&rec);
    // The right CRC for this header would be 85 81. The frame arrives as valid only because the
    // parser asks the overridden checkFrame and does not test the CRC on its own.
    const Bytes wrongCrc = {0xAB, 0x0E, 0x02, 0x00, 0x00};
    parser.feed(wrongCrc.data(), static_cast<unsigned>(wrongCrc.size()));
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_TRUE(rec.got[0].valid);
}

}  // namespace
