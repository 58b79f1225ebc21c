// The 10 ms spacing towards the FCS, on given microsecond times.
#include "spacinggate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Event
{
    int64_t at;
    int seq;  // > 0: a datagram offered; 0: the held one's release is tried
};

struct Case
{
    const char* name;
    std::vector<Event> events;
    std::vector<std::pair<int, int64_t>> passed;  // seq and when it passed
};

TEST(SpacingGate, HoldsEarlyDatagramsAndPassesTheNewestWhenDue)
{
    const Case cases[] = {
        {"9.9 ms after: held, passes at 10 ms",
         {{0, 1}, {9900, 2}, {9999, 0}, {10000, 0}},
         {{1, 0}, {2, 10000}}},
        {"10 ms after: passes at once", {{0, 1}, {10000, 2}, {10000, 0}}, {{1, 0}, {2, 10000}}},
        {"two inside 10 ms: the newer passes",
         {{0, 1}, {3000, 2}, {6000, 3}, {10000, 0}, {20000, 0}},
         {{1, 0}, {3, 10000}}},
        {"one due supersedes the held", {{0, 1}, {9000, 2}, {10500, 3}, {11000, 0}}, {{1, 0}, {3, 10500}}},
        {"a little late release keeps its slot",
         {{0, 1}, {9900, 2}, {10400, 0}, {19000, 3}, {19999, 0}, {20000, 0}},
         {{1, 0}, {2, 10400}, {3, 20000}}},
        {"a long-delayed release is followed no sooner than 9 ms",
         {{0, 1}, {9900, 2}, {15000, 0}, {19000, 3}, {23999, 0}, {24000, 0}},
         {{1, 0}, {2, 15000}, {3, 24000}}},
        {"100 Hz a little early each time loses nothing",
         {{0, 1}, {9950, 2}, {10000, 0}, {19990, 3}, {20000, 0}, {30000, 4}},
         {{1, 0}, {2, 10000}, {3, 20000}, {4, 30000}}},
        {"nothing held: a release passes nothing", {{5, 1}, {20000, 0}}, {{1, 5}}},
        {"a little late arrival keeps its slot: the next on time is not held",
         {{0, 1}, {10800, 2}, {20000, 3}},
         {{1, 0}, {2, 10800}, {3, 20000}}},
        {"a long-late arrival is followed no sooner than 9 ms",
         {{0, 1}, {15000, 2}, {20000, 3}, {23999, 0}, {24000, 0}},
         {{1, 0}, {2, 15000}, {3, 24000}}},
        {"after a 5 ms hiccup a 10 ms stream catches up by 1 ms a frame",
         {{0, 1},
          {15000, 2},
          {20000, 3},
          {24000, 0},
          {30000, 4},
          {33000, 0},
          {40000, 5},
          {42000, 0},
          {50000, 6},
          {51000, 0},
          {60000, 7}},
         {{1, 0}, {2, 15000}, {3, 24000}, {4, 33000}, {5, 42000}, {6, 51000}, {7, 60000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpacingGate gate(10000);
        std::vector<std::pair<int, int64_t>> passed;
        for (const Event& e : c.events) {
            if (e.seq > 0) {
                const unsigned char data[2] = {static_cast<unsigned char>(e.seq), 0xEE};
                if (gate.offer(e.at, data, 2))
                    passed.emplace_back(e.seq, e.at);
                else
                    EXPECT_EQ(gate.dueUs() - e.at <= 10000, true);
            } else {
                Block out;
                if (gate.takeDue(e.at, &out)) {
                    ASSERT_EQ(out.length, 2);
                    passed.emplace_back(out.data[0], e.at);
                }
            }
        }
        EXPECT_EQ(passed, c.passed);
        EXPECT_FALSE(gate.hasHeld());
    }
}

// Offered faster than it may pass (a 7 ms stream), the gate keeps the rate:
// never two blocks closer than 9 ms, and over the second at most one block
// per 10 ms and one more; the newest offered always passes in the end.
TEST(SpacingGate, FasterStreamKeepsTheRateAndTheSpacing)
{
    SpacingGate gate(10000);
    std::vector<int64_t> passes;
    int lastOffered = 0, lastPassed = 0;
    for (int64_t t = 0; t <= 1000000; t += 100) {
        if (t % 7000 == 0) {
            const unsigned char seq = static_cast<unsigned char>(++lastOffered);
            if (gate.offer(t, &seq, 1)) {
                passes.push_back(t);
                lastPassed = lastOffered;
            }
        }
        Block out;
        if (gate.takeDue(t, &out)) {
            passes.push_back(t);
            lastPassed = out.data[0];
        }
    }
    Block out;
    if (gate.takeDue(1010000, &out))
        lastPassed = out.data[0];
    EXPECT_EQ(lastPassed, lastOffered & 0xFF);
    ASSERT_GE(passes.size(), 90u);
    EXPECT_LE(passes.size(), 1 + 1000000 / 10000 + 1u);
    for (size_t i = 1; i < passes.size(); ++i)
        EXPECT_GE(passes[i] - passes[i - 1], 9000) << i;
}

}  // namespace
