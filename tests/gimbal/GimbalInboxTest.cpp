/*
 * Feeds encoded datagrams to an inbox and checks which ones it accepts in board mode and in target
 * mode, how the newest command is handed out, and how lock requests become tracker reports. The
 * helpers build valid datagrams with the wire encoders, and the length cases are cut or extended
 * from those. Each inbox is reset before use, and the reader keeps its own counter of what it has
 * already seen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GimbalInbox.h"

using namespace GimbalRecords;

namespace {

std::vector<uint8_t> CommandBytes(int16_t a)
{
    Command c;
    c.a = a;
    const auto b = EncodeCommand(c);
    return std::vector<uint8_t>(b.begin(), b.end());
}

std::vector<uint8_t> ReportBytes(uint8_t state)
{
    TrackerReport r;
    r.state = state;
    const auto b = EncodeTrackerReport(r);
    return std::vector<uint8_t>(b.begin(), b.end());
}

std::vector<uint8_t> TargetBytes()
{
    TargetWire::PositionMessage m;
    m.latitude = 300000000;
    return TargetWire::EncodeTargetRecord(m);
}

// Works on a copy, so the caller's datagram stays whole. An n above the size would pad with zeros
// instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> d, size_t n)
{
    d.resize(n);
    return d;
}

}  // namespace

struct InboxCase
{
    const char* what;
    std::vector<uint8_t> datagram;
    bool boardMode, targetMode;  // accepted in each mode
};

TEST(GimbalInboxTest, WhatEachModeTakes)
{
    const InboxCase cases[] = {
        {"command", CommandBytes(5), true, true},
        {"command + 1 byte",
         [] {
             auto d = CommandBytes(5);
             d.push_back(1);
             return d;
         }(),
         true, true},
        {"short command", Cut(CommandBytes(5), 10), false, false},
        {"tracker report", ReportBytes(2), true, false},
        {"short report", Cut(ReportBytes(2), 8), false, false},
        {"target record", TargetBytes(), false, true},
        {"short target record", Cut(TargetBytes(), 25), false, false},
        {"type word only", {0x81, 0, 0, 0}, false, false},
        {"three bytes", {0x81, 0, 0}, false, false},
        {"unknown type", {0x80, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false, false},
        {"type 0x81 in the high byte", {0, 0, 0, 0x81, 1, 2, 3, 4, 5, 6, 7}, false, false},
    };
    for (const auto& c : cases) {
        for (bool target : {false, true}) {
            // A fresh inbox for each mode and datagram, so the counts below start at zero.
            GimbalInbox inbox;
            inbox.Reset();
            inbox.SetTargetMode(target);
            const bool expected = target ? c.targetMode : c.boardMode;
            EXPECT_EQ(expected, inbox.OnDatagram(c.datagram.data(), int(c.datagram.size())))
                << c.what << (target ? " (target mode)" : " (board mode)");
            // The sum proves that an accepted datagram is counted once and a refused one not at
            // all; it does not tell which of the three counters moved.
            EXPECT_EQ(expected ? 1u : 0u, inbox.Commands() + inbox.TrackerReports() + inbox.Targets())
                << c.what;
        }
    }
}

TEST(GimbalInboxTest, OnlyTheNewestIsTakenOnce)
{
    GimbalInbox inbox;
    inbox.Reset();
    uint32_t seen = 0;
    Command out;
    EXPECT_FALSE(inbox.TakeCommand(seen, out));
    for (int16_t a : {100, 200}) {
        const auto d = CommandBytes(a);
        inbox.OnDatagram(d.data(), int(d.size()));
    }
    ASSERT_TRUE(inbox.TakeCommand(seen, out));
    EXPECT_EQ(200, out.a);
    // The counter follows commands received, not commands taken: two arrived and one was taken,
    // yet it reads 2. That is why the next take finds nothing new.
    EXPECT_EQ(2u, seen);
    EXPECT_FALSE(inbox.TakeCommand(seen, out));
}

TEST(GimbalInboxTest, SimulatedTrackerFollowsLockRequests)
{
    GimbalInbox inbox;
    inbox.Reset();
    inbox.SetTargetMode(true);
    uint32_t seen = 0;
    TrackerReport r;
    // Pairs of lock request and expected report state. Request 7 repeats state 2 but must still
    // count as a new report, and the final 1 shows that the state falls back after a lock.
    const std::pair<uint8_t, uint8_t> steps[] = {{0, 1}, {2, 2}, {7, 2}, {1, 1}};
    for (const auto& s : steps) {
        inbox.FollowLockRequest(s.first);
        ASSERT_TRUE(inbox.TakeTrackerReport(seen, r));
        EXPECT_EQ(s.second, r.state) << int(s.first);
    }
}
