#include "platform/net/WebAddress.h"

#include "platform/net/Url.h"

namespace platform {

bool isWebAddress(const std::string& address)
{
    // A browser sends a space in a path or query as %20; libcurl refuses it as it stands.
    std::string spaced;
    spaced.reserve(address.size());
    for (const char c : address)
        spaced += c == ' ' ? std::string("%20") : std::string(1, c);
    const auto url = Url::parse(spaced);
    return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty();
}

}
