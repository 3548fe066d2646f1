#include "platform/net/WebAddress.h"

#include "platform/net/Url.h"

namespace platform {

bool isWebAddress(const std::string& address)
{
    const auto url = Url::parse(address);
    return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty();
}

}
