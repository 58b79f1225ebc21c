#pragma once
#include <cstdint>

namespace vkflight {

constexpr float kRpmToRadPerSec = 0.1047197333f;
constexpr float kRadPerSecToRpm = 9.5492967484f;

// Motor pulse width to target speed in RPM, by aircraft type.
int pulseToRpm(int type, uint16_t pulse);

// First-order lag y += (x - y) / T * dt, stepped once per command block.
class LagFilter
{
public:
    static constexpr float kTimeConstant = 0.05f;
    static constexpr float kStep = 0.02f;
    float step(float x)
    {
        y_ += (x - y_) / kTimeConstant * kStep;
        return y_;
    }
    float value() const { return y_; }

private:
    float y_ = 0;
};

// Mean of the last `window` inputs (1..200); before the window has filled,
// the mean of what was seen.
class MovingAverage
{
public:
    static constexpr int kCapacity = 200;
    float push(float x);
    float mean() const;
    int window() const { return window_; }
    // Sets the window and clears; a filter that had filled its window is
    // refilled with copies of its mean so the output does not jump.
    void setWindow(int w);

private:
    float values_[kCapacity] = {};
    int window_ = 1;
    int count_ = 0;  // values held, at most window_
    int next_ = 0;
};

}  // namespace vkflight
