#include "core/net/EncryptionUtil.h"

#include "core/Keys.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/Des.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <array>

namespace vq {

using platform::crypto::Base64Lines;
using platform::crypto::Bytes;

namespace {

// The key text is copied into a zero-filled room of this size, of which the DES key is the start.
constexpr std::size_t kKeyRoom = 32;

std::string storedKeyText()
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultSecretKey).value_or("");
}

platform::crypto::DesKey desKeyOf(const std::string& keyText)
{
    std::array<std::uint8_t, kKeyRoom> room{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), room.size()), room.begin());
    platform::crypto::DesKey key{};
    std::copy_n(room.begin(), key.size(), key.begin());
    return key;
}

void logTooLong(std::size_t length, std::size_t limit)
{
    platform::Log::write("content(" + std::to_string(length) + ") is too long, must < " + std::to_string(limit));
}

bool isUtf8(const Bytes& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}


}

std::string EncryptionUtil::EncrypWithDES(const std::string& text)
{
    const Bytes cipher = DESEncrypt(platform::crypto::bytesOf(text), storedKeyText());
    return platform::crypto::base64Encode(cipher, Base64Lines::CrLfEvery64);
}

std::optional<std::string> EncryptionUtil::DecryptWithDES(const std::string& base64)
{
    std::optional<Bytes> cipher = platform::crypto::base64Decode(base64);
    if (!cipher || cipher->empty())
        return std::nullopt;
    std::optional<Bytes> plain = DESDecrypt(*cipher, storedKeyText());
    if (!plain || !isUtf8(*plain))
        return std::nullopt;
    return platform::crypto::textOf(*plain);
}

Bytes EncryptionUtil::DESEncrypt(const Bytes& data, const std::string& key)
{
    return platform::crypto::desEcbEncrypt(data, desKeyOf(key));
}

std::optional<Bytes> EncryptionUtil::DESDecrypt(const Bytes& data, const std::string& key)
{
    return platform::crypto::desEcbDecrypt(data, desKeyOf(key));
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
    return std::unique_ptr<EncryptionUtil>(new EncryptionUtil(std::move(publicKey)));
}

EncryptionUtil::EncryptionUtil(std::shared_ptr<platform::crypto::RsaPublicKey> publicKey)
    : m_publicKey(std::move(publicKey))
{
    const std::size_t blockSize = m_publicKey->blockSize();
    m_maxPlainLen = blockSize > 12 ? blockSize - 12 : 0;
}

std::optional<std::string> EncryptionUtil::EncryptWithRSA(const std::string& text) const
{
    std::optional<Bytes> cipher = RSAEncrypt(platform::crypto::bytesOf(text));
    if (!cipher)
        return std::nullopt;
    return platform::crypto::base64Encode(*cipher, Base64Lines::CrLfEvery64);
}

std::optional<std::string> EncryptionUtil::DecryptWithRSA(const std::string& base64) const
{
    std::optional<Bytes> cipher = platform::crypto::base64Decode(base64);
    if (!cipher)
        return std::nullopt;
    std::optional<Bytes> plain = RSADecrypt(*cipher);
    if (!plain || !isUtf8(*plain))
        return std::nullopt;
    return platform::crypto::textOf(*plain);
}

std::optional<Bytes> EncryptionUtil::RSAEncrypt(const Bytes& data) const
{
    if (data.size() > m_maxPlainLen) {
        logTooLong(data.size(), m_maxPlainLen);
        return std::nullopt;
    }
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
