#pragma once

#include "platform/crypto/Bytes.h"
#include "platform/crypto/RsaPublicKey.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// The cipher of the request envelope: DES-ECB with PKCS#7 padding under the key text stored in
// user defaults under "secret_key" (read afresh on every call, so any thread may call; none
// stored = eight zero bytes), Base64 with CR LF after every 64 characters. Nothing here throws:
// every failure is an absent result and the caller decides.
//
// The RSA half works with the bundle's certificate "public_key.der"; nothing uses it, and no
// certificate ships.
class EncryptionUtil {
public:
    using Bytes = platform::crypto::Bytes;

    static std::string EncrypWithDES(const std::string& text);
    // Absent when the Base64, the cipher or the UTF-8 fails, or when nothing was enciphered.
    static std::optional<std::string> DecryptWithDES(const std::string& base64);

    // Key: the first 8 bytes of the key text, zero-filled when shorter.
    static Bytes DESEncrypt(const Bytes& data, const std::string& key);
    static std::optional<Bytes> DESDecrypt(const Bytes& data, const std::string& key);

    // The class-level RSA entries do nothing but answer the empty text. (They carry a prefix
    // because C++ cannot overload a static and a member function on the same parameters.)
    static std::string classEncryptWithRSA(const std::string& text);
    static std::string classDecryptWithRSA(const std::string& text);

    // Null, with a console line, when the certificate cannot be loaded.
    static std::unique_ptr<EncryptionUtil> make();
    static std::unique_ptr<EncryptionUtil> makeWithCertificateAt(const std::filesystem::path& path);

    std::optional<std::string> EncryptWithRSA(const std::string& text) const;
    std::optional<std::string> DecryptWithRSA(const std::string& base64) const;
    std::optional<Bytes> RSAEncrypt(const Bytes& data) const;
    std::optional<Bytes> RSADecrypt(const Bytes& data) const;

    std::size_t maxPlainLen() const { return m_maxPlainLen; }

private:
    explicit EncryptionUtil(std::shared_ptr<platform::crypto::RsaPublicKey>);

    std::shared_ptr<platform::crypto::RsaPublicKey> m_publicKey;
    std::size_t m_maxPlainLen = 0;
};

}
