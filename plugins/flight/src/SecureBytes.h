#pragma once
#include <cstddef>
#include <cstdint>

namespace vkflight {

// Key material helpers from the platform's cryptography library (libcrypto on
// Linux, BCrypt on Windows).

// Overwrites size bytes with zeros in a way the compiler may not drop.
void wipeBytes(void* data, size_t size);
// size bytes from the system's cryptographic random source; false when none.
bool randomBytes(uint8_t* out, size_t size);

}  // namespace vkflight
