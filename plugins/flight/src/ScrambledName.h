#pragma once
#include <cstddef>

#include "ScrambledText.h"

namespace vkflight {

// The flight plug-in's names, scrambled like the SDK name table.
template <size_t N> using ScrambledName = ScrambledText<N>;

// Unscrambles into a stack buffer for the duration of one call.
template <size_t N, typename F> auto withName(const ScrambledName<N>& name, F&& use)
{
    char buf[N];
    auto result = use(name.Reveal(buf));
    for (size_t i = 0; i < N; ++i)
        buf[i] = 0;
    return result;
}

}  // namespace vkflight

#define VKF_SCRAMBLED(id, text)                                                                              \
    inline constexpr ::vkflight::ScrambledName<::Scramble::Length(text) + 1> id{::Scramble::FromText, text};
