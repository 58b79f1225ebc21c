#pragma once

#include "Block.h"

#include <cstdint>

// At most one block per spacing towards a device that can take no more. A
// block offered before it is due is held (a newer one replaces it) and passes
// when it is due, so nothing is lost but what a newer block supersedes.
//
// Due means both: the next slot of a schedule that advances one spacing per
// block passed (the rate: over any stretch of time, at most one block per
// spacing and one more), and nine tenths of the spacing after the block
// passed last (never two blocks closer). The schedule keeps at most one
// spacing of credit, and starts with it: a steady stream at exactly the
// spacing, each block a little early or late, passes every block at once.
// A block passed late does not move the schedule, so after one late arrival
// a steady stream catches up instead of being held back for good. Times are
// microseconds on a monotonic clock; the caller serialises the calls.
class SpacingGate
{
public:
    explicit SpacingGate(int64_t spacingUs)
        : spacing(spacingUs)
    {
    }

    // True: pass the block now (a held one is superseded). False: it is held
    // until dueUs().
    bool offer(int64_t nowUs, const unsigned char* data, int length);

    // When the held block is due at nowUs: copies it into out, records it as
    // passed and returns true.
    bool takeDue(int64_t nowUs, Block* out);

    bool hasHeld() const { return holding; }
    // Held blocks that a newer one replaced before they were due.
    uint64_t supersededCount() const { return superseded; }
    // When the next block may pass.
    int64_t dueUs() const;

private:
    void passed(int64_t nowUs);

    int64_t spacing;
    int64_t slot = 0;      // the schedule's next slot
    int64_t lastPass = 0;  // when the last block passed
    bool passedOne = false;
    bool holding = false;
    uint64_t superseded = 0;
    Block held{};
};
