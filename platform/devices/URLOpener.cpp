/*
 * Passes web links to a handoff function shared by the whole process, while each opener keeps its
 * own list of what it accepted. Other links are refused and logged.
 */
#include "platform/devices/URLOpener.h"

#include "platform/foundation/Log.h"
#include "platform/net/WebAddress.h"

#include <algorithm>

namespace platform {

namespace {

URLOpener::Handoff& desktopHandoff()
{
    static URLOpener::Handoff handoff;
    return handoff;
}

}

void URLOpener::setHandoff(Handoff handoff)
{
    desktopHandoff() = std::move(handoff);
}

bool URLOpener::open(const std::string& url)
{
    if (!isWebAddress(url)) {
        // Only the scheme: the rest of a link may carry a token.
        const auto colon = url.find(':');
        // With no colon the logged scheme is empty; a long one is cut to 32 characters.
        Log::write("URL opener: refused a link that is not a web address (scheme \""
            + (colon == std::string::npos ? std::string() : url.substr(0, std::min<std::size_t>(colon, 32))) + "\")");
        return false;
    }
    m_opened.push_back(url);
    if (desktopHandoff())
        desktopHandoff()(url);
    return true;
}

}
