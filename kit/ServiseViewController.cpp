/*
 * Shows one page behind an address test that is applied twice: loadUrlString checks the address
 * the screen was given, and webViewShouldStartLoad checks each navigation it is asked about. Both
 * rely on isOpenableAddress, so a new kind of address has to be admitted there.
 */
#include "kit/ServiseViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/NavigationController.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/WebPageTexts.h"

namespace vq {

std::shared_ptr<ServiseViewController> ServiseViewController::make()
{
    return std::make_shared<ServiseViewController>();
}

std::shared_ptr<ServiseViewController> ServiseViewController::make(std::string title, std::string urlString)
{
    auto controller = make();
    controller->setTitle(std::move(title));
    controller->setUrlString(std::move(urlString));
    return controller;
}

std::string ServiseViewController::serviceTermsAddress()
{
    const auto path = platform::Bundle::mainBundle().pathForResource("service-provision", "html");
    return path ? "file://" + path->string() : std::string();
}

bool ServiseViewController::isOpenableAddress(const std::string& address)
{
    if (platform::isWebAddress(address))
        return true;
    const std::string terms = serviceTermsAddress();
    // The empty check matters when the terms page is missing: without it an empty address would
    // equal the empty terms address and pass.
    return !terms.empty() && address == terms;
}

void ServiseViewController::viewDidLoad()
{
    BaseWebViewController::viewDidLoad();
    // The item's action holds the screen weakly, because the screen owns the item and a strong
    // capture would keep both alive.
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kWebBackImage), std::string(kWebBackImage),
        [weak = weak_from_this()] {
            if (auto self = weak.lock())
                static_cast<ServiseViewController&>(*self).popViewClick();
        }));
}

void ServiseViewController::popViewClick()
{
    if (auto navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

bool ServiseViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest& request,
                                                   platform::ui::WebNavigationType)
{
    // The blank address passes here but not in loadUrlString, so it can be navigated to but not
    // given as the screen's own page.
    return request.url == kBlankAddress || isOpenableAddress(request.url);
}

void ServiseViewController::loadUrlString()
{
    if (!isOpenableAddress(urlString())) {
        showErrorView();
        return;
    }
    BaseWebViewController::loadUrlString();
}

}
