#pragma once

#include "server/Json.h"
#include "server/ServerCipher.h"

#include <httplib.h>

#include <string>

namespace vq::server {

// The reply envelope every "/vq/" route answers with: the four status texts at the top level,
// the payload beside them (as a rule under "data").
class Envelope {
public:
    static constexpr const char* kSuccessCode = "0";
    static constexpr const char* kKeyValid = "0";
    // Every JSON reply of the server. With its charset parameter the HTTP library leaves the body
    // uncompressed, as the server's replies are small.
    static constexpr const char* kJsonContentType = "application/json;charset=utf-8";

    // return_code "0"; `data` is left out when null.
    static Json success(Json data = nullptr);
    static Json failure(const std::string& errorCode, const std::string& errorMsg, const std::string& returnCode = "1");
    // Asks the client to renew its cipher key.
    static Json withDesExpired(Json envelope, const std::string& value = "1");

    // The enciphered form: the whole envelope's JSON text enciphered, under the single member "encrypt".
    static Json enciphered(const Json& envelope, const ServerCipher&);

    // Writes a JSON reply with status 200.
    static void write(httplib::Response&, const Json& envelope);
};

}
