#pragma once
#include <chrono>

namespace simhost {

// When each frame is due while frames are paced to the wall clock. A host
// that fell behind (a plug-in's frame took longer than the frame time) starts
// the schedule again from now instead of running the missed frames back to
// back to catch up.
class FramePacer
{
public:
    using Clock = std::chrono::steady_clock;

    void Start(Clock::time_point now) { m_next = now; }

    // The time the next frame is due, one frame after the previous one, or now when that has passed.
    Clock::time_point Next(Clock::time_point now, Clock::duration frame)
    {
        m_next += frame;
        if (m_next < now)
            m_next = now;
        return m_next;
    }

private:
    Clock::time_point m_next{};
};

}  // namespace simhost
