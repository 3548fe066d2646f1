#pragma once

#include <optional>
#include <string>

namespace vq::server {

// The request cipher as the server speaks it: DES-ECB with PKCS#7 under the first 8 bytes of the
// key text (zero-filled), Base64 with a CR LF after every 64 characters.
class ServerCipher {
public:
    // The key shared with the client: "request_cipher_key" of resources/ClientSettings.plist,
    // or $VQ_REQUEST_CIPHER_KEY. Absent when neither gives one.
    static std::optional<std::string> sharedKeyText();

    explicit ServerCipher(std::string keyText);

    std::string encipher(const std::string& text) const;
    // Absent when the Base64 or the padding does not decode.
    std::optional<std::string> decipher(const std::string& base64) const;

private:
    std::string m_keyText;
};

}
