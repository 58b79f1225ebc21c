#include "FrameStreamGenerator.h"
#include "ParserFuzzCheck.h"
#include "QNProtocolBase.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Bytes weighted towards the sync bytes and small lengths, so sync words,
// short frames and bad CRCs occur often.
std::vector<uint8_t> biasedNoise(std::mt19937& rng, size_t size)
{
    std::vector<uint8_t> out(size);
    std::uniform_int_distribution<int> pick(0, 15);
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint8_t& b : out) {
        switch (pick(rng)) {
        case 0:
        case 1:
        case 2:
            b = 0xAB;
            break;
        case 3:
        case 4:
            b = 0x0E;
            break;
        case 5:
            b = static_cast<uint8_t>(byte(rng) % 8);
            break;
        case 6:
            b = 252 + static_cast<uint8_t>(byte(rng) % 4);
            break;
        default:
            b = static_cast<uint8_t>(byte(rng));
        }
    }
    return out;
}

TEST(ParserRandom, ArbitraryChunksOfNoiseDeliverOnlyWholeCheckedFrames)
{
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<size_t> len(0, 3000);
    for (int round = 0; round < 1500; ++round) {
        const std::vector<uint8_t> input = biasedNoise(rng, len(rng));
        const std::string error = checkParserOnInput(input.data(), input.size());
        ASSERT_EQ(error, "") << "round " << round;
    }
}

TEST(ParserRandom, StreamsWithCorruptedFramesDeliverOnlyWholeCheckedFrames)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        GeneratedStream s = generateFrameStream(rng, 12, 20, true);
        // Flip a few bytes anywhere: broken CRCs, lengths and sync words.
        for (int flips = byte(rng) % 6; flips > 0; --flips)
            s.bytes[static_cast<size_t>(byte(rng) * 997) % s.bytes.size()] ^=
                static_cast<uint8_t>(1 + byte(rng) % 255);
        // Interleave chunk-size control bytes as the check expects them.
        std::vector<uint8_t> input;
        for (size_t at = 0; at < s.bytes.size();) {
            const uint8_t c = static_cast<uint8_t>(byte(rng));
            const size_t chunk =
                std::min<size_t>((c & 0x80) ? (c & 0x7F) * 4u + 1u : (c & 0x0F) + 1u, s.bytes.size() - at);
            input.push_back(c);
            input.insert(input.end(), s.bytes.begin() + at, s.bytes.begin() + at + chunk);
            at += chunk;
        }
        ASSERT_EQ(checkParserOnInput(input.data(), input.size()), "") << "round " << round;
    }
}

class Collector : public Parselistener
{
public:
    void onFrame(bool valid, uchar* frame, int frameLen) override
    {
        if (!valid)
            ++invalid;
        frames.emplace_back(frame, frame + frameLen);
    }
    std::vector<std::vector<uchar>> frames;
    int invalid = 0;
};

// With no sync byte in the garbage every frame must come out, whatever the
// chunking, including one byte at a time.
TEST(ParserRandom, EveryFrameBetweenGarbageIsDeliveredInAnyChunking)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        const GeneratedStream s = generateFrameStream(rng, 40, 12, false);
        const size_t maxChunk = round % 4 == 0 ? 1 : 256;
        std::uniform_int_distribution<size_t> chunkLen(1, maxChunk);
        QNProtocolBase parser;
        Collector out;
        parser.setListener(&out);
        for (size_t at = 0; at < s.bytes.size();) {
            const size_t n = std::min(chunkLen(rng), s.bytes.size() - at);
            parser.feed(s.bytes.data() + at, static_cast<unsigned>(n));
            at += n;
        }
        ASSERT_EQ(out.invalid, 0) << "round " << round;
        ASSERT_EQ(out.frames, s.frames) << "round " << round;
    }
}

// Garbage that may hold sync words, read 256 bytes at a time as the serial
// transport does: false frames are rejected, and no real frame is lost.
TEST(ParserRandom, FalseSyncWordsInGarbageCostNoFrameAt256ByteReads)
{
    std::mt19937 rng(4242);
    const GeneratedStream s = generateFrameStream(rng, 5000, 16, true);
    QNProtocolBase parser;
    Collector out;
    parser.setListener(&out);
    for (size_t at = 0; at < s.bytes.size(); at += 256)
        parser.feed(s.bytes.data() + at, static_cast<unsigned>(std::min<size_t>(256, s.bytes.size() - at)));
    std::vector<std::vector<uchar>> valid;
    QNProtocolBase check;
    for (const auto& f : out.frames)
        if (check.checkFrame(f.data(), static_cast<uchar>(f.size())))
            valid.push_back(f);
    EXPECT_EQ(valid, s.frames);
}

}  // namespace
