/*
 * Decides from two times, the next slot and the last pass, whether a block goes now or waits as
 * the single held copy; offer and takeDue both record a pass through passed.
 */
#include "spacinggate.h"

#include <algorithm>
#include <cstring>

int64_t SpacingGate::dueUs() const
{
    // With spacing 10000, a first pass at 0 leaves slot at 0, so the second term decides and the
    // next block is due at 9000.
    return std::max(slot, lastPass + spacing - spacing / 10);
}

void SpacingGate::passed(int64_t nowUs)
{
    // One spacing of credit at most; the first block finds it full.
    slot = std::max(passedOne ? slot : nowUs - spacing, nowUs - spacing) + spacing;
    lastPass = nowUs;
    passedOne = true;
}

bool SpacingGate::offer(int64_t nowUs, const unsigned char* data, int length)
{
    if (holding)
        ++superseded;
    if (!passedOne || nowUs >= dueUs()) {
        holding = false;
        passed(nowUs);
        return true;
    }
    const int n = std::max(0, std::min(length, Block::kCapacity));
    if (n > 0)
        std::memcpy(held.data, data, static_cast<size_t>(n));
    held.length = n;
    holding = true;
    return false;
}

bool SpacingGate::takeDue(int64_t nowUs, Block* out)
{
    if (!holding || nowUs < dueUs())
        return false;
    *out = held;
    holding = false;
    passed(nowUs);
    return true;
}
