/*
 * Turns text into Base64 cipher text and back, with DES through static calls and with RSA through
 * an object built around a certificate's public key. Enciphering goes from text to bytes, through
 * the cipher, to Base64; deciphering runs the other way and ends in a UTF-8 check. The text-level
 * DES calls fetch the stored key, while the byte-level ones take it as an argument. An RSA object
 * exists only once file, certificate, trust and public key have each been obtained, so its methods
 * use the key without a null test.
 */
#include "core/net/EncryptionUtil.h"

#include "core/Keys.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/Des.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"

namespace vq {

using platform::crypto::Base64Lines;
using platform::crypto::Bytes;

namespace {

// Both text-level directions read the key here at the time of the call, so text enciphered before
// the stored key changed can only be deciphered by passing the old key to DESDecrypt.
std::string storedKeyText()
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultSecretKey).value_or("");
}

void logTooLong(std::size_t length, std::size_t limit)
{
    platform::Log::write("content(" + std::to_string(length) + ") is too long, must < " + std::to_string(limit));
}

// A wrong key can by chance still leave valid padding; the bytes are then noise and usually not
// UTF-8, so this test turns most such cases into an absent result.
std::optional<std::string> utf8TextOf(const Bytes& bytes)
{
    std::string text = platform::crypto::textOf(bytes);
    if (!platform::utf16::isValidUtf8(text))
        return std::nullopt;
    return text;
}

}

std::string EncryptionUtil::EncrypWithDES(const std::string& text)
{
    const Bytes cipher = DESEncrypt(platform::crypto::bytesOf(text), storedKeyText());
    // Padding adds 1 to 8 bytes: a 50-byte text becomes 56 bytes of cipher, which is 76 Base64
    // characters, so a CR LF falls after the 64th.
    return platform::crypto::base64Encode(cipher, Base64Lines::CrLfEvery64);
}

std::optional<std::string> EncryptionUtil::DecryptWithDES(const std::string& base64)
{
    std::optional<Bytes> cipher = platform::crypto::base64Decode(base64);
    // Because of the padding even an empty text enciphers to 8 bytes, so zero bytes cannot be the
    // result of EncrypWithDES.
    if (!cipher || cipher->empty())
        return std::nullopt;
    std::optional<Bytes> plain = DESDecrypt(*cipher, storedKeyText());
    if (!plain)
        return std::nullopt;
    return utf8TextOf(*plain);
}

// This and DESDecrypt are inverses only as long as both derive the key with desKeyFromText; a
// change to the derivation has to be made in both.
Bytes EncryptionUtil::DESEncrypt(const Bytes& data, const std::string& key)
{
    return platform::crypto::desEcbEncrypt(data, platform::crypto::desKeyFromText(key));
}

std::optional<Bytes> EncryptionUtil::DESDecrypt(const Bytes& data, const std::string& key)
{
    return platform::crypto::desEcbDecrypt(data, platform::crypto::desKeyFromText(key));
}

std::string EncryptionUtil::classEncryptWithRSA(const std::string&) { return {}; }

std::string EncryptionUtil::classDecryptWithRSA(const std::string&) { return {}; }

std::unique_ptr<EncryptionUtil> EncryptionUtil::make()
{
    auto path = platform::Bundle::mainBundle().pathForResource("public_key", "der");
    if (!path) {
        platform::Log::write("Can not find pub.der");
        return nullptr;
    }
    return makeWithCertificateAt(*path);
}

std::unique_ptr<EncryptionUtil> EncryptionUtil::makeWithCertificateAt(const std::filesystem::path& path)
{
    // The error_code overload keeps the file test from throwing; a path whose status cannot be
    // read is treated as no file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        platform::Log::write("Can not find pub.der");
        return nullptr;
    }
    std::optional<std::string> der = platform::files::read(path);
    if (!der) {
        platform::Log::write("Can not read from pub.der");
        return nullptr;
    }
    std::shared_ptr<platform::crypto::Certificate> certificate = platform::crypto::Certificate::fromDer(platform::crypto::bytesOf(*der));
    if (!certificate) {
        platform::Log::write("Can not read certificate from pub.der");
        return nullptr;
    }
    const platform::crypto::Certificate::TrustOutcome trust = certificate->evaluateTrust();
    if (!trust.created) {
        platform::Log::write("SecTrustCreateWithCertificates fail. Error Code: " + std::to_string(trust.errorCode));
        return nullptr;
    }
    if (!trust.evaluated)
        return nullptr;
    std::shared_ptr<platform::crypto::RsaPublicKey> publicKey = certificate->rsaPublicKey();
    if (!publicKey) {
        platform::Log::write("SecTrustCopyPublicKey fail");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it; a plain new inside the
    // class can.
    return std::unique_ptr<EncryptionUtil>(new EncryptionUtil(std::move(publicKey)));
}

// Needs a non-null key, which makeWithCertificateAt has checked. The body reads the member because
// the parameter has been moved from.
EncryptionUtil::EncryptionUtil(std::shared_ptr<platform::crypto::RsaPublicKey> publicKey)
    : m_publicKey(std::move(publicKey))
{
    const std::size_t blockSize = m_publicKey->blockSize();
    // The sizes are unsigned, so the test prevents a wrap to a huge limit. A 128-byte block leaves
    // 116 bytes of plain text; a block of 12 bytes or less leaves 0.
    m_maxPlainLen = blockSize > 12 ? blockSize - 12 : 0;
}

std::optional<std::string> EncryptionUtil::EncryptWithRSA(const std::string& text) const
{
    std::optional<Bytes> cipher = RSAEncrypt(platform::crypto::bytesOf(text));
    if (!cipher)
        return std::nullopt;
    // A 128-byte cipher block gives 172 Base64 characters, broken after the 64th and the 128th.
    return platform::crypto::base64Encode(*cipher, Base64Lines::CrLfEvery64);
}

std::optional<std::string> EncryptionUtil::DecryptWithRSA(const std::string& base64) const
{
    std::optional<Bytes> cipher = platform::crypto::base64Decode(base64);
    if (!cipher)
        return std::nullopt;
    std::optional<Bytes> plain = RSADecrypt(*cipher);
    if (!plain)
        return std::nullopt;
    return utf8TextOf(*plain);
}

std::optional<Bytes> EncryptionUtil::RSAEncrypt(const Bytes& data) const
{
    // The input is one block and is not split, so longer data is refused. The limit counts bytes,
    // not characters: with 116 bytes, 38 Chinese characters of 3 bytes each fit and 39 do not.
    if (data.size() > m_maxPlainLen) {
        logTooLong(data.size(), m_maxPlainLen);
        return std::nullopt;
    }
    // Starts at 0 so that the log line has a defined number even if the call leaves it unset.
    unsigned long errorCode = 0;
    std::optional<Bytes> cipher = m_publicKey->encrypt(data, &errorCode);
    if (!cipher)
        platform::Log::write("SecKeyEncrypt fail. Error Code: " + std::to_string(errorCode));
    return cipher;
}

std::optional<Bytes> EncryptionUtil::RSADecrypt(const Bytes& data) const
{
    // Enciphered input is a whole key block, so the plain-text limit would refuse every one.
    if (data.size() > m_publicKey->blockSize()) {
        logTooLong(data.size(), m_publicKey->blockSize());
        return std::nullopt;
    }
    unsigned long errorCode = 0;
    std::optional<Bytes> plain = m_publicKey->decrypt(data, &errorCode);
    if (!plain)
        platform::Log::write("SecKeyDncrypt fail. Error Code: " + std::to_string(errorCode));
    return plain;
}

}
