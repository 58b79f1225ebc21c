// Feeds a stream of frames (5..255 bytes) with garbage between them through
// the parser in reads of several sizes and prints the throughput in MB/s.
// Usage: bench_protocol_parser [seconds-per-read-size]

#include "FrameStreamGenerator.h"
#include "QNProtocolBase.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class Counter : public Parselistener
{
public:
    // Reads the last byte of the frame, so frameLen must be at least 1. The unsigned sum wraps on
    // overflow and is printed at the end, which makes the result depend on the delivered bytes.
    void onFrame(bool valid, uchar* frame, int frameLen) override
    {
        valid ? ++good : ++bad;
        checksum += static_cast<unsigned>(frame[frameLen - 1]);
    }
    long good = 0;
    long bad = 0;
    unsigned checksum = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    // The fixed seed makes each run parse the same stream, so runs can be compared.
    std::mt19937 rng(2026);
    const GeneratedStream stream = generateFrameStream(rng, 20000, 16, true);
    std::printf("stream: %zu frames, %.2f MB, 0..16 garbage bytes between frames\n", stream.frames.size(),
                stream.bytes.size() / 1e6);

    for (const unsigned readSize : {256u, 64u, 1u}) {
        using Clock = std::chrono::steady_clock;
        long passes = 0;
        Counter counter;
        const auto start = Clock::now();
        double elapsed = 0;
        // Runs at least one pass, even when the argument is 0 or is text that atof reads as 0.
        do {
            // A new parser for each pass keeps a frame cut off at the end of the stream from
            // running into the next pass.
            QNProtocolBase parser;
            parser.setListener(&counter);
            const uchar* p = stream.bytes.data();
            const size_t size = stream.bytes.size();
            // The last read is shortened to what is left: 1000 bytes in reads of 256 go in as 256,
            // 256, 256 and 232.
            for (size_t at = 0; at < size; at += readSize)
                parser.feed(p + at, static_cast<unsigned>(std::min<size_t>(readSize, size - at)));
            ++passes;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds);
        const double mb = passes * (stream.bytes.size() / 1e6);
        std::printf("parser throughput, %3u-byte reads: %8.1f MB/s  (%ld of %zu frames delivered per pass, "
                    "%ld rejected, check %u)\n",
                    readSize, mb / elapsed, counter.good / passes, stream.frames.size(), counter.bad / passes,
                    counter.checksum);
    }
    return 0;
}
