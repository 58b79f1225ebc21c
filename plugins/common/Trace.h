#pragma once

// The runtime's silent trace hook: the arguments are type-checked and then
// compiled away, so trace calls cost nothing in these builds.
inline void SilentTrace(const char*, ...) __attribute__((format(printf, 1, 2)));
inline void SilentTrace(const char*, ...) {}

#define VK_TRACE(...)                                                                                        \
    do {                                                                                                     \
        if (false)                                                                                           \
            SilentTrace(__VA_ARGS__);                                                                        \
    } while (false)
