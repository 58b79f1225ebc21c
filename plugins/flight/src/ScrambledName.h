#pragma once
#include <cstddef>

namespace vkflight {

constexpr size_t constLength(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// A name kept scrambled in the binary and unscrambled only into a caller's
// buffer just before use. Scrambling happens at compile time, so the plain
// text is not emitted. N counts the terminating NUL.
template <size_t N>
class ScrambledName {
public:
  constexpr explicit ScrambledName(const char* plain) : bytes_{} {
    for (size_t i = 0; i < N; ++i) bytes_[i] = char(plain[i] ^ mask(i));
  }
  // out must hold N bytes; returns out.
  const char* reveal(char* out) const {
    for (size_t i = 0; i < N; ++i) out[i] = char(bytes_[i] ^ mask(i));
    return out;
  }
  static constexpr size_t size() { return N; }

private:
  static constexpr char mask(size_t i) { return char(0x5A ^ (i * 29 + 7)); }
  char bytes_[N];
};

// Unscrambles into a stack buffer for the duration of one call.
template <size_t N, typename F>
auto withName(const ScrambledName<N>& name, F&& use) {
  char buf[N];
  auto result = use(name.reveal(buf));
  for (size_t i = 0; i < N; ++i) buf[i] = 0;
  return result;
}

}  // namespace vkflight

#define VKF_SCRAMBLED(id, text) inline constexpr ::vkflight::ScrambledName<::vkflight::constLength(text) + 1> id{text};
