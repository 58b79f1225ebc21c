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
        {"9.9 ms after: passes at once", {{0, 1}, {9900, 2}, {10000, 0}}, {{1, 0}, {2, 9900}}},
        {"10 ms after: passes at once", {{0, 1}, {10000, 2}, {10000, 0}}, {{1, 0}, {2, 10000}}},
        {"8.9 ms after: held, passes at 9 ms",
         {{0, 1}, {8900, 2}, {8999, 0}, {9000, 0}},
         {{1, 0}, {2, 9000}}},
        {"two inside 9 ms: the newer passes",
         {{0, 1}, {3000, 2}, {6000, 3}, {9000, 0}, {20000, 0}},
         {{1, 0}, {3, 9000}}},
        {"one due supersedes the held", {{0, 1}, {5000, 2}, {10500, 3}, {11000, 0}}, {{1, 0}, {3, 10500}}},
        {"a late release keeps the next one's slot",
         {{0, 1}, {5000, 2}, {10400, 0}, {20000, 3}},
         {{1, 0}, {2, 10400}, {3, 20000}}},
        {"a long-delayed release is followed no sooner than 9 ms",
         {{0, 1}, {5000, 2}, {15000, 0}, {19000, 3}, {23999, 0}, {24000, 0}},
         {{1, 0}, {2, 15000}, {3, 24000}}},
        {"100 Hz a little early or late each time passes at once",
         {{0, 1}, {9800, 2}, {20300, 3}, {29700, 4}, {40000, 5}},
         {{1, 0}, {2, 9800}, {3, 20300}, {4, 29700}, {5, 40000}}},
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
        {"9 ms apart, the credit runs out: then one per 10 ms",
         {{0, 1},
          {9000, 2},
          {18000, 3},
          {27000, 4},
          {36000, 5},
          {45000, 6},
          {54000, 7},
          {63000, 8},
          {72000, 9},
          {81000, 10},
          {90000, 11},
          {99000, 12},
          {100000, 0}},
         {{1, 0},
          {2, 9000},
          {3, 18000},
          {4, 27000},
          {5, 36000},
          {6, 45000},
          {7, 54000},
          {8, 63000},
          {9, 72000},
          {10, 81000},
          {11, 90000},
          {12, 100000}}},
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
                    EXPECT_LE(gate.dueUs() - e.at, 10000);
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

// Arrival times drawn at random around a 10 ms period and in bursts: every
// stretch holds at most one pass per 10 ms and one more, no two passes are
// closer than 9 ms, the newest offered passes in the end, and a block that
// meets both rules when it comes passes at once.
TEST(SpacingGate, RandomArrivalsKeepEveryRule)
{
    constexpr int64_t kSpacing = 10000;
    uint32_t random = 12345;
    const auto next = [&](int64_t below) {
        random = random * 1103515245u + 12345u;
        return int64_t((random >> 8) % uint32_t(below));
    };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        SpacingGate gate(kSpacing);
        std::vector<int64_t> passes;
        int lastOffered = 0, lastPassed = 0;
        int64_t t = 0;
        const auto canPassAt = [&](int64_t at) {
            if (!passes.empty() && at - passes.back() < kSpacing * 9 / 10)
                return false;
            // With one more at `at`, every stretch ending there keeps the rate.
            for (size_t k = 0; k < passes.size(); ++k) {
                const int64_t span = at - passes[passes.size() - 1 - k];
                if (int64_t(k + 2) > span / kSpacing + 2)
                    return false;
            }
            return true;
        };
        for (int i = 0; i < 400; ++i) {
            t += round % 3 == 0 ? 9500 + next(1000) : next(4) == 0 ? next(3000) : 8000 + next(4000);
            for (int64_t at = t - next(3000); at < t; at += 500) {
                Block out;
                if (gate.takeDue(at, &out)) {
                    passes.push_back(at);
                    lastPassed = out.data[0];
                }
            }
            const unsigned char seq = static_cast<unsigned char>(++lastOffered);
            const bool allowed = canPassAt(t);
            const bool passed = gate.offer(t, &seq, 1);
            if (passed) {
                passes.push_back(t);
                lastPassed = seq;
            }
            ASSERT_EQ(passed, allowed) << "at " << t;
        }
        Block out;
        if (gate.takeDue(t + 2 * kSpacing, &out)) {
            passes.push_back(t + 2 * kSpacing);
            lastPassed = out.data[0];
        }
        EXPECT_EQ(lastPassed, lastOffered & 0xFF);
        for (size_t i = 0; i < passes.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(passes[i] - passes[i - 1], kSpacing * 9 / 10);
            }
            for (size_t j = i + 1; j < passes.size(); ++j) {
                EXPECT_LE(int64_t(j - i + 1), (passes[j] - passes[i]) / kSpacing + 2);
            }
        }
    }
}

// A steady 100 Hz stream, each datagram up to half a millisecond early or
// late, is never held.
TEST(SpacingGate, SteadyStreamAtTheSpacingIsNeverHeld)
{
    SpacingGate gate(10000);
    uint32_t random = 7;
    for (int i = 0; i < 10000; ++i) {
        random = random * 1103515245u + 12345u;
        const int64_t at = int64_t(i) * 10000 + int64_t((random >> 8) % 1001) - 500;
        const unsigned char seq = static_cast<unsigned char>(i);
        ASSERT_TRUE(gate.offer(at, &seq, 1)) << i;
    }
}

}  // namespace
