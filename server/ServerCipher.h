#pragma once

#include "server/Json.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vq::server {

// The request cipher as the server speaks it: DES-ECB with PKCS#7 under the first 8 bytes of the
// key text (zero-filled), Base64 with a CR LF after every 64 characters. Deciphers what the client
// sent and enciphers replies for clients that sent enciphered parameters.
class ServerCipher {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // The key shared with the client (see SharedSettings); absent when none is configured.
    static std::optional<std::string> sharedKeyText();

    explicit ServerCipher(std::string keyText);

    std::string encipher(const std::string& text) const;
    // Absent when the Base64, the cipher or the padding does not decode.
    std::optional<std::string> decipher(const std::string& base64) const;

    // The parameters the client meant. An `encrypt` member is deciphered: "k=v&k=v" for GET and
    // DELETE (plain texts), a JSON object otherwise; absent when it does not decipher or parse.
    // Without one, the plain query (GET, DELETE) or JSON body.
    std::optional<Json> parameters(const std::string& method, const Pairs& query, const std::string& body) const;
    std::optional<Json> parameters(const httplib::Request&) const;
    static bool isEnciphered(const httplib::Request&);

    // What the client sent, with its body read once: whether it came enciphered, and the
    // parameters it meant (as parameters() gives them).
    struct ClientParameters {
        bool enciphered = false;
        std::optional<Json> parameters;
    };
    ClientParameters read(const httplib::Request&) const;

    // The reply envelope as the client asked: enciphered when the request was.
    void write(const httplib::Request&, httplib::Response&, const Json& envelope) const;
    void write(bool enciphered, httplib::Response&, const Json& envelope) const;

private:
    std::optional<Json> parametersFrom(const std::string& method, const Pairs& query,
        const platform::ParsedJson* body, const std::optional<std::string>& cipherText) const;

    std::string m_keyText;
};

}
