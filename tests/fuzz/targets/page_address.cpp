// A page's navigation address: any bytes as the address a page, a link, a redirect or the server's
// data asks a web view to load, judged as the engine's navigation policy judges it (and a server's
// redirect), as the service page, the strategy's redirect and the discover tab judge it. Whatever a
// screen opens, the engine loads; nothing but a web address, the blank page or a file of the
// application's own is ever let through.
#include "contacts/discover/DiscoverAddress.h"
#include "core/config/StrategyRule.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/WebView.h"
#include "platform/web/PageAddress.h"
#include "platform/web/WebEngineWithoutDisplay.h"
#include "kit/ServiseViewController.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string lowerSchemeOf(const std::string& url)
{
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    std::string out = scheme ? scheme : "";
    g_free(scheme);
    for (char& c : out)
        c = static_cast<char>(g_ascii_tolower(c));
    return out;
}

// The service page over a web view that shows nothing: only its own judgement of an address runs.
struct ServicePage {
    std::shared_ptr<vq::ServiseViewController> screen = vq::ServiseViewController::make();
    std::shared_ptr<platform::ui::WebView> view = platform::ui::WebView::make({0, 0, 320, 480}, std::make_unique<platform::web::WebEngineWithoutDisplay>());
};

ServicePage& servicePage()
{
    static ServicePage* const made = new ServicePage;
    return *made;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string scheme = lowerSchemeOf(url);
    const auto refusal = platform::web::refusalOf(url);
    if (!refusal && url != "about:blank" && scheme != "http" && scheme != "https" && scheme != "file")
        std::abort();
    if (refusal && refusal->code == 0)
        std::abort();
    const auto redirectRefusal = platform::web::redirectRefusalOf(url);
    if (!redirectRefusal && (refusal || (scheme != "http" && scheme != "https")))
        std::abort();

    const bool webAddress = platform::isWebAddress(url);
    if (webAddress && refusal)
        std::abort();
    if (vq::StrategyRule::isOpenableAddress(url) && !webAddress)
        std::abort();
    if (vq::ServiseViewController::isOpenableAddress(url) && refusal)
        std::abort();

    auto& service = servicePage();
    platform::HttpRequest request;
    request.url = url;
    for (auto type : {platform::ui::WebNavigationType::LinkClicked, platform::ui::WebNavigationType::Other}) {
        const bool starts = service.screen->webViewShouldStartLoad(*service.view, request, type);
        if (starts && url != "about:blank" && refusal)
            std::abort();
    }
    vq::DiscoverAddress::isAttentionAddress(url);
    return 0;
}
