#pragma once

#include "platform/net/HttpClient.h"

#include <cstdint>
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
    // The largest reply bodies the transport accepts: "api_reply_limit_bytes" for API replies,
    // "media_reply_limit_bytes" for images and videos; an entry that is absent or not a positive
    // whole number keeps the transport's own value.
    platform::HttpClient::ReplyLimits replyLimits() const;

private:
    std::optional<std::size_t> byteCount(const std::string& key) const;

    std::map<std::string, std::string> m_texts;
    std::map<std::string, std::int64_t> m_integers;
};

}
