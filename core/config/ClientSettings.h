#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vq {

// Built-in values of the client that must not live in code (the request cipher key, the
// image-server token): read from the bundle's "ClientSettings.plist". Each entry can be
// overridden by an environment variable named VQ_ followed by the key in upper case
// ("request_cipher_key" -> VQ_REQUEST_CIPHER_KEY).
class ClientSettings {
public:
    // Loaded once from the main bundle.
    static const ClientSettings& shared();
    // A file that is missing or does not decode gives settings without entries.
    static ClientSettings load(const std::filesystem::path& path);

    std::optional<std::string> text(const std::string& key) const;
    std::optional<std::string> requestCipherKey() const { return text("request_cipher_key"); }
    std::optional<std::string> imageUploadToken() const { return text("image_upload_token"); }

private:
    std::map<std::string, std::string> m_texts;
};

}
