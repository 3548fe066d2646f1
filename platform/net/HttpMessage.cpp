/*
 * Looks up and sets headers in an ordered list of pairs, comparing names without regard to case.
 */
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <strings.h>

namespace platform {

namespace {

// Returns the first match, or null. The pointer refers into the list, so adding a header may
// invalidate it.
const std::string* findHeader(const HttpHeaders& headers, const std::string& name)
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return &value;
    }
    return nullptr;
}

}

void HttpRequest::setHeader(const std::string& name, std::string value)
{
    for (auto& [key, existing] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            // Only the value changes; the name keeps its first spelling and position.
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(name, std::move(value));
}

const std::string* HttpRequest::header(const std::string& name) const
{
    return findHeader(headers, name);
}

const std::string* HttpResponse::header(const std::string& name) const
{
    return findHeader(headers, name);
}

}
