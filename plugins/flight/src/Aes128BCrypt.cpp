/*
 * Encrypts and decrypts single 16-byte blocks through Windows BCrypt. The constructor opens the
 * provider, selects ECB and makes one key object; both block calls then go through runBlock with
 * that key and differ only in the BCrypt function they hand over. A failed set-up leaves the key
 * null, so valid() and both block calls return false.
 */
#include "Aes128.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>

namespace vkflight {

struct Aes128::State
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
};

namespace {
bool succeeded(NTSTATUS status)
{
    return status >= 0;
}

// ECB without padding keeps no state between blocks, so one key object serves
// both directions and every block; BCrypt copies the key material into it.
void setUp(BCRYPT_ALG_HANDLE& algorithm, BCRYPT_KEY_HANDLE& keyObject, const uint8_t key[16])
{
    if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
        algorithm = nullptr;
        return;
    }
    // Size in bytes with the terminator: 16 wide characters of 2 bytes give 32.
    const ULONG modeBytes = ULONG(sizeof(BCRYPT_CHAIN_MODE_ECB));
    if (!succeeded(BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                                     reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                                     modeBytes, 0)) ||
        !succeeded(
            BCryptGenerateSymmetricKey(algorithm, &keyObject, nullptr, 0, const_cast<PUCHAR>(key), 16, 0)))
        keyObject = nullptr;
}

template <typename Call>
bool runBlock(BCRYPT_KEY_HANDLE key, const uint8_t in[16], uint8_t out[16], Call call)
{
    if (!key)
        return false;
    // Working on local copies lets in and out be the same buffer and leaves out untouched on
    // failure.
    UCHAR source[16], result[16];
    std::memcpy(source, in, 16);
    ULONG written = 0;
    if (!succeeded(call(key, source, 16, nullptr, nullptr, 0, result, 16, &written, 0)) || written != 16)
        return false;
    std::memcpy(out, result, 16);
    return true;
}
}  // namespace

Aes128::Aes128(const uint8_t key[16])
    : state_(new State)
{
    setUp(state_->algorithm, state_->key, key);
}

Aes128::~Aes128()
{
    // The key goes before the provider it was made from; either may be null after a failed set-up.
    if (state_->key)
        BCryptDestroyKey(state_->key);
    if (state_->algorithm)
        BCryptCloseAlgorithmProvider(state_->algorithm, 0);
    delete state_;
}

bool Aes128::valid() const
{
    return state_->key != nullptr;
}

bool Aes128::encryptBlock(const uint8_t in[16], uint8_t out[16]) const
{
    return runBlock(state_->key, in, out, BCryptEncrypt);
}

bool Aes128::decryptBlock(const uint8_t in[16], uint8_t out[16]) const
{
    return runBlock(state_->key, in, out, BCryptDecrypt);
}

}  // namespace vkflight
