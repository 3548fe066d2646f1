#include "server/ServerCipher.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "platform/foundation/Value.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vq::server {

namespace {

platform::crypto::DesKey desKeyOf(const std::string& keyText)
{
    platform::crypto::DesKey key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

std::string resourcesDirectory()
{
    if (const char* directory = std::getenv("VQ_RESOURCES_DIR"); directory && *directory)
        return directory;
    return std::string(VQ_SOURCE_DIR) + "/resources";
}

}

std::optional<std::string> ServerCipher::sharedKeyText()
{
    if (const char* overridden = std::getenv("VQ_REQUEST_CIPHER_KEY"); overridden && *overridden)
        return std::string(overridden);
    std::ifstream file(resourcesDirectory() + "/ClientSettings.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto settings = platform::Value::fromPropertyList(content);
    if (!settings || !(*settings)["request_cipher_key"].isText())
        return std::nullopt;
    return (*settings)["request_cipher_key"].asText();
}

ServerCipher::ServerCipher(std::string keyText) : m_keyText(std::move(keyText)) {}

std::string ServerCipher::encipher(const std::string& text) const
{
    const auto cipher = platform::crypto::desEcbEncrypt(platform::crypto::bytesOf(text), desKeyOf(m_keyText));
    return platform::crypto::base64Encode(cipher, platform::crypto::Base64Lines::CrLfEvery64);
}

std::optional<std::string> ServerCipher::decipher(const std::string& base64) const
{
    const auto cipher = platform::crypto::base64Decode(base64);
    if (!cipher)
        return std::nullopt;
    const auto plain = platform::crypto::desEcbDecrypt(*cipher, desKeyOf(m_keyText));
    if (!plain)
        return std::nullopt;
    return platform::crypto::textOf(*plain);
}

}
