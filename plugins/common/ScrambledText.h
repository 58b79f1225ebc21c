#pragma once
#include <cstddef>

// A text held scrambled in the plug-in binary and unscrambled into a caller's
// buffer just before use. The scrambling runs at compile time and the
// unscrambling at run time, so the plain text is never emitted. N counts the
// terminating NUL.
namespace Scramble {
constexpr unsigned char KeyAt(size_t i)
{
    return static_cast<unsigned char>(0x5Cu + 13u * i);
}

constexpr size_t Length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Selects the constructor for a named constant rather than a literal.
struct FromTextTag
{};
constexpr FromTextTag FromText{};
}  // namespace Scramble

template <size_t N> struct ScrambledText
{
    unsigned char bytes[N];

    constexpr explicit ScrambledText(const char (&plain)[N])
        : bytes{}
    {
        for (size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<unsigned char>(plain[i]) ^ Scramble::KeyAt(i);
    }

    // plain must hold N - 1 characters and its NUL.
    constexpr ScrambledText(Scramble::FromTextTag, const char* plain)
        : bytes{}
    {
        for (size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<unsigned char>(plain[i]) ^ Scramble::KeyAt(i);
    }

    // out must hold N bytes; returns out. The scrambled bytes are read as
    // volatile, so the compiler cannot fold the unscrambling into stores of
    // the plain text: the plain text exists only at run time, in out.
    char* Reveal(char* out) const
    {
        const volatile unsigned char* scrambled = bytes;
        for (size_t i = 0; i < N; ++i)
            out[i] = static_cast<char>(scrambled[i] ^ Scramble::KeyAt(i));
        return out;
    }

    static constexpr size_t Size() { return N; }
};
