#include "core/net/EncryptionUtil.h"

#include "core/config/ClientSettings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/Des.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace vq {

using platform::crypto::Base64Lines;
using platform::crypto::Bytes;

namespace {

// The key text is copied into a zero-filled room of this size, of which the DES key is the start.
constexpr std::size_t kKeyRoom = 32;

std::mutex& keySourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

EncryptionUtil::KeySource& keySource()
{
    static EncryptionUtil::KeySource source;
    return source;
}

std::optional<std::string> storedKeyText()
{
    EncryptionUtil::KeySource source;
    {
        std::lock_guard lock(keySourceMutex());
        source = keySource();
    }
    return source ? source() : std::nullopt;
}

platform::crypto::DesKey desKeyOf(const std::string& keyText)
{
    std::array<std::uint8_t, kKeyRoom> room{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), room.size()), room.begin());
    platform::crypto::DesKey key{};
    std::copy_n(room.begin(), key.size(), key.begin());
    return key;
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

std::optional<Bytes> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

}

std::string EncryptionUtil::EncrypWithDES(const std::string& text)
{
    const Bytes cipher = DESEncrypt(platform::crypto::bytesOf(text), storedKeyText().value_or(""));
    return platform::crypto::base64Encode(cipher, Base64Lines::CrLfEvery64);
}

std::optional<std::string> EncryptionUtil::DecryptWithDES(const std::string& base64)
{
    std::optional<Bytes> cipher = platform::crypto::base64Decode(base64);
    if (!cipher || cipher->empty())
        return std::nullopt;
    std::optional<Bytes> plain = DESDecrypt(*cipher, storedKeyText().value_or(""));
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

void EncryptionUtil::setKeySource(KeySource source)
{
    std::lock_guard lock(keySourceMutex());
    keySource() = std::move(source);
}

void EncryptionUtil::useDefaultKeySource() { setKeySource(nullptr); }

std::unique_ptr<EncryptionUtil> EncryptionUtil::make()
{
    return makeWithCertificateAt(ClientSettings::resourcesDirectory() + "/public_key.der");
}

std::unique_ptr<EncryptionUtil> EncryptionUtil::makeWithCertificateAt(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        std::fprintf(stderr, "Can not find pub.der\n");
        return nullptr;
    }
    std::optional<Bytes> der = readFile(path);
    if (!der) {
        std::fprintf(stderr, "Can not read from pub.der\n");
        return nullptr;
    }
    std::shared_ptr<platform::crypto::Certificate> certificate = platform::crypto::Certificate::fromDer(*der);
    if (!certificate) {
        std::fprintf(stderr, "Can not read certificate from pub.der\n");
        return nullptr;
    }
    const platform::crypto::Certificate::TrustOutcome trust = certificate->evaluateTrust();
    if (!trust.created) {
        std::fprintf(stderr, "SecTrustCreateWithCertificates fail. Error Code: %lu\n", trust.errorCode);
        return nullptr;
    }
    if (!trust.evaluated)
        return nullptr;
    std::shared_ptr<platform::crypto::RsaPublicKey> publicKey = certificate->rsaPublicKey();
    if (!publicKey) {
        std::fprintf(stderr, "SecTrustCopyPublicKey fail\n");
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
        std::fprintf(stderr, "content(%zu) is too long, must < %zu\n", data.size(), m_maxPlainLen);
        return std::nullopt;
    }
    unsigned long errorCode = 0;
    std::optional<Bytes> cipher = m_publicKey->encrypt(data, &errorCode);
    if (!cipher)
        std::fprintf(stderr, "SecKeyEncrypt fail. Error Code: %lu\n", errorCode);
    return cipher;
}

std::optional<Bytes> EncryptionUtil::RSADecrypt(const Bytes& data) const
{
    // Enciphered input is a whole key block, so the plain-text limit would refuse every one.
    if (data.size() > m_publicKey->blockSize()) {
        std::fprintf(stderr, "content(%zu) is too long, must < %zu\n", data.size(), m_publicKey->blockSize());
        return std::nullopt;
    }
    unsigned long errorCode = 0;
    std::optional<Bytes> plain = m_publicKey->decrypt(data, &errorCode);
    if (!plain)
        std::fprintf(stderr, "SecKeyDncrypt fail. Error Code: %lu\n", errorCode);
    return plain;
}

}
