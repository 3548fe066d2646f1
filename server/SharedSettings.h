#pragma once

#include <optional>
#include <string>

namespace vq::server {

// The values the server shares with the client: read from the client's settings file
// (resources/ClientSettings.plist, or the folder $VQ_RESOURCES_DIR), each overridable by the same
// VQ_ environment variable the client honours.
class SharedSettings {
public:
    // "request_cipher_key" or $VQ_REQUEST_CIPHER_KEY.
    static std::optional<std::string> requestCipherKey();
    // "image_upload_token" or $VQ_IMAGE_UPLOAD_TOKEN.
    static std::optional<std::string> imageUploadToken();

    // Absent when neither the variable nor the file gives a text.
    static std::optional<std::string> text(const std::string& key, const char* environmentName);
};

}
