/*
 * Implements the wipe and random helpers with libcrypto.
 */
#include "SecureBytes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>

namespace vkflight {

void wipeBytes(void* data, size_t size)
{
    OPENSSL_cleanse(data, size);
}

bool randomBytes(uint8_t* out, size_t size)
{
    // RAND_bytes takes an int length, so larger sizes fail before the cast.
    return size <= INT_MAX && RAND_bytes(out, int(size)) == 1;
}

}  // namespace vkflight
