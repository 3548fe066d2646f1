/*
 * Holds one OpenSSL certificate for its whole life, from parsing DER to freeing it in the
 * destructor. Trust evaluation and key extraction both read that handle without changing who owns
 * it; an extracted key has its own reference and can outlive the certificate.
 */
#include "platform/crypto/Certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace platform::crypto {

std::shared_ptr<Certificate> Certificate::fromDer(const Bytes& der)
{
    // d2i_X509 advances the pointer it is given, so it gets a separate cursor.
    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    if (!certificate)
        return nullptr;
    return std::make_shared<Certificate>(certificate);
}

Certificate::Certificate(X509* certificate) : m_certificate(certificate) {}

Certificate::~Certificate() { X509_free(m_certificate); }

Certificate::TrustOutcome Certificate::evaluateTrust() const
{
    TrustOutcome outcome;
    // ERR_get_error returns the oldest queued error, so leftovers from earlier calls must go
    // first.
    ERR_clear_error();
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), &X509_STORE_free);
    // Declared after the store, so it is freed before the store it refers to.
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                            &X509_STORE_CTX_free);
    if (!store || !context || X509_STORE_CTX_init(context.get(), store.get(), m_certificate, nullptr) != 1) {
        outcome.errorCode = ERR_get_error();
        return outcome;
    }
    outcome.created = true;
    // 1 trusted, 0 not trusted, below 0 the evaluation itself could not run.
    outcome.evaluated = X509_verify_cert(context.get()) >= 0;
    return outcome;
}

std::shared_ptr<RsaPublicKey> Certificate::rsaPublicKey() const
{
    EVP_PKEY* key = X509_get_pubkey(m_certificate);
    if (!key)
        return nullptr;
    // X509_get_pubkey hands over a reference: it is released here for other key types, or passed
    // on to RsaPublicKey below.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return std::make_shared<RsaPublicKey>(key);
}

}
