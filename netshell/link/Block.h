#pragma once

// One FrameQueue slot: up to 256 bytes and their count.
struct Block
{
    static constexpr int kCapacity = 256;

    unsigned char data[kCapacity];
    int length;
};

static_assert(sizeof(Block) == 260, "Block is 256 data bytes and a 32-bit length");
