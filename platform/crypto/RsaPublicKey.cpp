/*
 * Owns an OpenSSL public key and runs RSA operations with it. Encrypting and recovering share one
 * routine and differ only in the pair of OpenSSL functions they pass to it.
 */
#include "platform/crypto/RsaPublicKey.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace platform::crypto {

namespace {

using ContextPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

using Init = int (*)(EVP_PKEY_CTX*);
using Operation = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);

// Calls the operation twice: with a null output to learn the buffer size, then to produce the
// bytes. `errorCode` may be null and is written only on failure.
std::optional<Bytes> run(EVP_PKEY* key, Init init, Operation operation, const Bytes& input,
                         unsigned long* errorCode)
{
    ERR_clear_error();
    ContextPtr context(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    std::size_t length = 0;
    // Padding can be set only after `init` has chosen the operation. OpenSSL reports failure as
    // zero or a negative value, hence the tests against 0.
    if (!context || init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0
        || operation(context.get(), nullptr, &length, input.data(), input.size()) <= 0) {
        if (errorCode)
            *errorCode = ERR_get_error();
        return std::nullopt;
    }
    Bytes output(length);
    if (operation(context.get(), output.data(), &length, input.data(), input.size()) <= 0) {
        if (errorCode)
            *errorCode = ERR_get_error();
        return std::nullopt;
    }
    // The first length is an upper bound; the second call stores the real one, which is shorter
    // when padding is removed.
    output.resize(length);
    return output;
}

}

RsaPublicKey::RsaPublicKey(EVP_PKEY* key) : m_key(key) {}

RsaPublicKey::~RsaPublicKey() { EVP_PKEY_free(m_key); }

std::size_t RsaPublicKey::blockSize() const { return static_cast<std::size_t>(EVP_PKEY_get_size(m_key)); }

std::optional<Bytes> RsaPublicKey::encrypt(const Bytes& plain, unsigned long* errorCode) const
{
    // The padding takes at least 11 bytes, so a 256-byte modulus accepts at most 245 bytes of
    // input.
    return run(m_key, &EVP_PKEY_encrypt_init, &EVP_PKEY_encrypt, plain, errorCode);
}

std::optional<Bytes> RsaPublicKey::decrypt(const Bytes& cipher, unsigned long* errorCode) const
{
    return run(m_key, &EVP_PKEY_verify_recover_init, &EVP_PKEY_verify_recover, cipher, errorCode);
}

}
