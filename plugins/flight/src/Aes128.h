#pragma once
#include <cstdint>

namespace vkflight {

// One AES-128 key with single-block ECB encipher/decipher through the
// platform's cryptography library (libcrypto on Linux, BCrypt on Windows).
// The key schedule is set up once so a block costs no allocation.
class Aes128
{
public:
    explicit Aes128(const uint8_t key[16]);
    ~Aes128();
    Aes128(const Aes128&) = delete;
    Aes128& operator=(const Aes128&) = delete;

    bool valid() const;
    // in and out may be the same buffer.
    bool encryptBlock(const uint8_t in[16], uint8_t out[16]) const;
    bool decryptBlock(const uint8_t in[16], uint8_t out[16]) const;

private:
    struct State;  // the library's key objects, defined beside each implementation
    State* state_ = nullptr;
};

}  // namespace vkflight
