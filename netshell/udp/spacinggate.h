#pragma once

#include "Block.h"

#include <cstdint>

// At most one block per spacing towards a device that can take no more. A
// block offered sooner than the spacing after the last one passed is held
// (a newer one replaces it) and is due once the spacing is up, so nothing is
// lost but what a newer block supersedes. Times are microseconds on a
// monotonic clock; the caller serialises the calls.
class SpacingGate
{
public:
    explicit SpacingGate(int64_t spacingUs)
        : spacing(spacingUs)
    {
    }

    // True: pass the block now (recorded as passed at nowUs; a held one is
    // superseded). False: it is held until dueUs().
    bool offer(int64_t nowUs, const unsigned char *data, int length);

    // When the held block is due at nowUs: copies it into out, records it as
    // passed at its due time (at most a tenth of the spacing before nowUs)
    // and returns true.
    bool takeDue(int64_t nowUs, Block *out);

    bool hasHeld() const { return holding; }
    // When the held block may pass.
    int64_t dueUs() const { return last + spacing; }

private:
    int64_t spacing;
    int64_t last = 0;
    bool passedOne = false;
    bool holding = false;
    Block held{};
};
