/*
 * Converts motor pulse widths to target RPM and smooths values with a ring-buffer mean. push
 * overwrites the oldest value once the window is full, and setWindow rebuilds the ring for a new
 * length.
 */
#include "RotorFilters.h"

namespace vkflight {

int pulseToRpm(int type, uint16_t pulse)
{
    // Both ends count as running: for types 2 and 6, 1000 gives 2000 RPM and 2000 gives 6000,
    // while 999 or 2001 gives 0.
    const bool running = pulse >= 1000 && pulse <= 2000;
    switch (type) {
    case 2:
    case 6:
        return running ? (pulse - 1000) * 4 + 2000 : 0;
    case 3:
        return running ? (pulse - 1000) * 4 + 800 : 0;
    case 5:
        if (pulse == 900)
            return 100;
        return running ? (pulse - 1000) * 4 + 800 : 0;
    default:
        return 0;
    }
}

float MovingAverage::push(float x)
{
    values_[next_] = x;
    next_ = (next_ + 1) % window_;
    if (count_ < window_)
        ++count_;
    return mean();
}

float MovingAverage::mean() const
{
    if (count_ == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < count_; ++i)
        sum += values_[i];
    return float(sum / count_);
}

void MovingAverage::setWindow(int w)
{
    if (w < 1 || w > kCapacity)
        return;
    // Both values must be taken before the reset below. With a window of 4 holding 1, 2, 3 and 4,
    // setWindow(2) stores 2.5 twice.
    const bool filled = count_ >= window_;
    const float m = mean();
    window_ = w;
    count_ = 0;
    next_ = 0;
    if (filled)
        for (int i = 0; i < w; ++i)
            push(m);
}

}  // namespace vkflight
