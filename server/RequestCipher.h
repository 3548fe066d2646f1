#pragma once

#include "server/Json.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vq::server {

// The request cipher as the server speaks it: DES-ECB/PKCS#7 under the key it shares with the
// client, Base64 with CR LF every 64 characters. The shared values come from the client's
// settings file (resources/ClientSettings.plist) or the same VQ_ environment variables.
class RequestCipher {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static std::string sharedKey();
    static std::string imageUploadToken();

    static std::string encipher(const std::string& text);
    // Absent when the Base64, the cipher or the padding is bad.
    static std::optional<std::string> decipher(const std::string& base64);

    // The parameters the client meant. An `encrypt` member is deciphered: "k=v&k=v" for GET and
    // DELETE (plain texts), a JSON object otherwise; absent when it does not decipher or parse.
    // Without one, the plain query (GET, DELETE) or JSON body.
    static std::optional<Json> parameters(const std::string& method, const Pairs& query, const std::string& body);
    static std::optional<Json> parameters(const httplib::Request&);
    static bool isEnciphered(const httplib::Request&);

    // {"encrypt": <the envelope's JSON text, enciphered>}
    static Json encipheredEnvelope(const Json& envelope);
    // The envelope as the client asked: enciphered when the request was.
    static void write(const httplib::Request&, httplib::Response&, const Json& envelope);
};

}
