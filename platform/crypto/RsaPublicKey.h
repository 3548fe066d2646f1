#pragma once

#include "platform/crypto/Bytes.h"

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace platform::crypto {

// An RSA public key taken from a certificate, with PKCS#1 v1.5 padding both ways.
class RsaPublicKey {
public:
    explicit RsaPublicKey(EVP_PKEY* key); // takes ownership
    ~RsaPublicKey();
    RsaPublicKey(const RsaPublicKey&) = delete;
    RsaPublicKey& operator=(const RsaPublicKey&) = delete;

    // The modulus length in bytes.
    std::size_t blockSize() const;

    // Absent when the operation fails; `errorCode` then holds the library's code.
    std::optional<Bytes> encrypt(const Bytes& plain, unsigned long* errorCode = nullptr) const;
    // Recovers what the private key enciphered.
    std::optional<Bytes> decrypt(const Bytes& cipher, unsigned long* errorCode = nullptr) const;

private:
    EVP_PKEY* m_key;
};

}
