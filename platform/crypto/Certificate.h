#pragma once

#include "platform/crypto/Bytes.h"
#include "platform/crypto/RsaPublicKey.h"

#include <memory>

typedef struct x509_st X509;

namespace platform::crypto {

// An X.509 certificate read from DER bytes.
class Certificate {
public:
    // Null when the bytes are not a certificate.
    static std::shared_ptr<Certificate> fromDer(const Bytes& der);

    explicit Certificate(X509* certificate); // takes ownership
    ~Certificate();
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    // Builds a trust from this certificate alone under the basic X.509 policy and evaluates it.
    // Whether the certificate is trusted is not part of the outcome: only whether the steps ran.
    struct TrustOutcome {
        bool created = false;
        unsigned long errorCode = 0; // when not created
        bool evaluated = false;
    };
    TrustOutcome evaluateTrust() const;

    // Null when the certificate does not carry an RSA key.
    std::shared_ptr<RsaPublicKey> rsaPublicKey() const;

private:
    X509* m_certificate;
};

}
