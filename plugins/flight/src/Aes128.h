#pragma once
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace vkflight {

// One AES-128 key with single-block ECB encipher/decipher through libcrypto.
// The contexts are set up once so a block costs no allocation.
class Aes128 {
public:
  explicit Aes128(const uint8_t key[16]);
  ~Aes128();
  Aes128(const Aes128&) = delete;
  Aes128& operator=(const Aes128&) = delete;

  bool valid() const { return enc_ != nullptr && dec_ != nullptr; }
  // in and out may be the same buffer.
  bool encryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  bool decryptBlock(const uint8_t in[16], uint8_t out[16]) const;

private:
  EVP_CIPHER_CTX* enc_ = nullptr;
  EVP_CIPHER_CTX* dec_ = nullptr;
};

}  // namespace vkflight
