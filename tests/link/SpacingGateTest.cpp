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
    const char *name;
    std::vector<Event> events;
    std::vector<std::pair<int, int64_t>> passed;  // seq and when it passed
};

TEST(SpacingGate, HoldsEarlyDatagramsAndPassesTheNewestWhenDue)
{
    const Case cases[] = {
        {"9.9 ms after: held, passes at 10 ms", {{0, 1}, {9900, 2}, {9999, 0}, {10000, 0}}, {{1, 0}, {2, 10000}}},
        {"10 ms after: passes at once", {{0, 1}, {10000, 2}, {10000, 0}}, {{1, 0}, {2, 10000}}},
        {"two inside 10 ms: the newer passes", {{0, 1}, {3000, 2}, {6000, 3}, {10000, 0}, {20000, 0}},
         {{1, 0}, {3, 10000}}},
        {"one due supersedes the held", {{0, 1}, {9000, 2}, {10500, 3}, {11000, 0}}, {{1, 0}, {3, 10500}}},
        {"a little late release keeps its slot", {{0, 1}, {9900, 2}, {10400, 0}, {19000, 3}, {19999, 0}, {20000, 0}},
         {{1, 0}, {2, 10400}, {3, 20000}}},
        {"a long-delayed release counts from 1 ms before it", {{0, 1}, {9900, 2}, {15000, 0}, {19000, 3}, {23999, 0},
         {24000, 0}}, {{1, 0}, {2, 15000}, {3, 24000}}},
        {"100 Hz a little early each time loses nothing",
         {{0, 1}, {9950, 2}, {10000, 0}, {19990, 3}, {20000, 0}, {30000, 4}},
         {{1, 0}, {2, 10000}, {3, 20000}, {4, 30000}}},
        {"nothing held: a release passes nothing", {{5, 1}, {20000, 0}}, {{1, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpacingGate gate(10000);
        std::vector<std::pair<int, int64_t>> passed;
        for (const Event &e : c.events) {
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

} // namespace
