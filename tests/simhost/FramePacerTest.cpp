#include "FramePacer.h"

#include <gtest/gtest.h>

namespace {

using simhost::FramePacer;
using std::chrono::milliseconds;

// Frame times of 10 ms; "now" is when the host asks for the next due time,
// after the previous frame's work.
TEST(FramePacerTest, KeepsTheScheduleAndResyncsWhenBehind)
{
    const struct
    {
        int nowMs;
        int dueMs;
    } steps[] = {
        {1, 10},               // on schedule: one frame after the start
        {12, 20},              // late by 2 ms, but the next frame is still ahead
        {55, 55},              // a frame took 35 ms: due now, not at 30, 40, 50 in a burst
        {57, 65},              // and then on the new schedule
        {65, 75}, {200, 200},  // far behind again
    };
    const FramePacer::Clock::time_point t0{};
    FramePacer pacer;
    pacer.Start(t0);
    for (const auto& s : steps)
        EXPECT_EQ(pacer.Next(t0 + milliseconds(s.nowMs), milliseconds(10)), t0 + milliseconds(s.dueMs))
            << "at " << s.nowMs << " ms";
}

}  // namespace
