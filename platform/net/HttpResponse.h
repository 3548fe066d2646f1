#pragma once

#include "platform/net/HttpRequest.h"

#include <string>

namespace platform {

struct HttpResponse {
    long status = 0;
    HttpHeaders headers;
    // The media type without parameters, lower case ("application/json"); empty when not sent.
    std::string mimeType;
    // Raw reply bytes, untouched.
    std::string body;

    const std::string* header(const std::string& name) const;
    bool isSuccessStatus() const { return status >= 200 && status <= 299; }
};

}
