#pragma once
#include <cstddef>
#include <cstdint>

namespace vkflight {

// Text and colour of the one-line status window.
class StatusDisplay
{
public:
    struct Colour
    {
        float r, g, b;
    };
    static const char* typeCode(int type);
    // Writes the status line into out (NUL-terminated) and returns its length.
    static size_t text(int commandType, int modelType, float fps, char* out, size_t size);
    // The line shown instead while one of the plug-in's ports could not be bound.
    static size_t failureText(unsigned port, const char* reason, char* out, size_t size);
    // The line shown instead while the link keys could not be loaded (with
    // the loaded aircraft's type, which does not need them).
    static size_t keyFailureText(int modelType, const char* reason, char* out, size_t size);
    static constexpr Colour kFailureColour{1.0f, 0.3f, 0.3f};

    // Called once per draw with the number of command blocks received so far.
    Colour update(uint64_t commandCount, bool designMode);
    Colour colour() const { return colour_; }

private:
    Colour colour_{1.0f, 1.0f, 1.0f};
    int idleDraws_ = 0;
    int dataDraws_ = 0;
    bool blink_ = false;
    uint64_t seenCount_ = 0;
};

}  // namespace vkflight
