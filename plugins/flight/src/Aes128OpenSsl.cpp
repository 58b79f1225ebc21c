/*
 * Encrypts and decrypts single 16-byte blocks through OpenSSL's EVP interface. A context is
 * initialised for one direction, so the constructor makes two from the same key, and each block
 * call passes its own to runBlock. A context that could not be made stays null, which makes
 * valid() and that direction's calls return false.
 */
#include "Aes128.h"

#include <openssl/evp.h>

#include <cstring>

namespace vkflight {

struct Aes128::State
{
    EVP_CIPHER_CTX* enc = nullptr;
    EVP_CIPHER_CTX* dec = nullptr;
};

namespace {
EVP_CIPHER_CTX* makeContext(const uint8_t key[16], bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return nullptr;
    // With padding on, decryption would hold back the block and report 0 bytes, failing runBlock's
    // length test.
    if (EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// ECB without padding keeps no state between full blocks, so one initialised
// context serves every block.
bool runBlock(EVP_CIPHER_CTX* ctx, const uint8_t in[16], uint8_t out[16])
{
    if (!ctx)
        return false;
    uint8_t tmp[32];
    int len = 0;
    if (EVP_CipherUpdate(ctx, tmp, &len, in, 16) != 1 || len != 16)
        return false;
    std::memcpy(out, tmp, 16);
    return true;
}
}  // namespace

Aes128::Aes128(const uint8_t key[16])
    : state_(new State{makeContext(key, true), makeContext(key, false)})
{
}

Aes128::~Aes128()
{
    // Freeing a null context does nothing, so a half-failed set-up needs no test.
    EVP_CIPHER_CTX_free(state_->enc);
    EVP_CIPHER_CTX_free(state_->dec);
    delete state_;
}

bool Aes128::valid() const
{
    return state_->enc != nullptr && state_->dec != nullptr;
}

bool Aes128::encryptBlock(const uint8_t in[16], uint8_t out[16]) const
{
    return runBlock(state_->enc, in, out);
}

bool Aes128::decryptBlock(const uint8_t in[16], uint8_t out[16]) const
{
    return runBlock(state_->dec, in, out);
}

}  // namespace vkflight
