/*
 * Implements the wipe and random helpers with the Windows API.
 */
#include "SecureBytes.h"

#include <windows.h>
#include <bcrypt.h>

namespace vkflight {

void wipeBytes(void* data, size_t size)
{
    SecureZeroMemory(data, size);
}

bool randomBytes(uint8_t* out, size_t size)
{
    // The size check keeps the cast to ULONG from truncating; a non-negative status means success.
    return size <= ULONG(-1) &&
           BCryptGenRandom(nullptr, out, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
}

}  // namespace vkflight
