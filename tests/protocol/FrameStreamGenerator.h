#pragma once

// Realistic link streams for parser tests and benchmarks: whole frames of 5 to
// 255 bytes made of items, with garbage between them.

#include "wire/Frame.h"

#include <random>
#include <vector>

struct GeneratedStream
{
    std::vector<uchar> bytes;
    std::vector<std::vector<uchar>> frames;
};

inline std::vector<uchar> randomFrame(std::mt19937& rng)
{
    using namespace FrameWire;
    const int size = std::uniform_int_distribution<int>(kMinFrameSize, kMaxFrameSize)(rng);
    const int area = size - kMinFrameSize;
    std::vector<uchar> f = {kSync1, kSync2, static_cast<uchar>(area + kCrcSize)};
    std::uniform_int_distribution<int> byte(0, 255);
    int left = area;
    while (left >= kItemHeaderSize) {
        int n = std::min(left - kItemHeaderSize, std::uniform_int_distribution<int>(0, 40)(rng));
        if (left - (n + kItemHeaderSize) == 1)
            ++n;
        f.push_back(static_cast<uchar>(byte(rng)));
        f.push_back(static_cast<uchar>(n));
        for (int i = 0; i < n; ++i)
            f.push_back(static_cast<uchar>(byte(rng)));
        left -= n + kItemHeaderSize;
    }
    if (left == 1)
        f.push_back(static_cast<uchar>(byte(rng)));
    const uint16_t crc = crc16(f.data(), static_cast<uchar>(f.size()));
    f.resize(f.size() + kCrcSize);
    le::writeU16(&f[f.size() - kCrcSize], crc);
    return f;
}

// garbageMaySync false keeps 0xAB out of the garbage, so no false sync word
// can form and every frame must come out exactly.
inline GeneratedStream generateFrameStream(std::mt19937& rng, size_t frameCount, int maxGarbage,
                                           bool garbageMaySync)
{
    GeneratedStream s;
    std::uniform_int_distribution<int> garbageLen(0, maxGarbage);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < frameCount; ++i) {
        for (int g = garbageLen(rng); g > 0; --g) {
            uchar b = static_cast<uchar>(byte(rng));
            if (!garbageMaySync && b == FrameWire::kSync1)
                b = 0x00;
            s.bytes.push_back(b);
        }
        s.frames.push_back(randomFrame(rng));
        s.bytes.insert(s.bytes.end(), s.frames.back().begin(), s.frames.back().end());
    }
    return s;
}
