#include "spacinggate.h"

#include <algorithm>
#include <cstring>

bool SpacingGate::offer(int64_t nowUs, const unsigned char *data, int length)
{
    if (!passedOne || nowUs - last >= spacing) {
        passedOne = true;
        holding = false;
        last = nowUs;
        return true;
    }
    const int n = std::max(0, std::min(length, Block::kCapacity));
    if (n > 0)
        std::memcpy(held.data, data, static_cast<size_t>(n));
    held.length = n;
    holding = true;
    return false;
}

bool SpacingGate::takeDue(int64_t nowUs, Block *out)
{
    if (!holding || nowUs < dueUs())
        return false;
    *out = held;
    holding = false;
    // A release a little late keeps its slot, so the lateness of the wake-up
    // does not add up over a steady stream; a long-delayed one counts from
    // no earlier than one tenth of the spacing before now.
    last = std::max(dueUs(), nowUs - spacing / 10);
    return true;
}
