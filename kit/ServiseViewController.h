#pragma once

#include "kit/BaseWebViewController.h"

#include <memory>
#include <string>

namespace vq {

// A page presented modally as the root of its own navigation stack; its back item closes the
// whole stack. It opens only web addresses and the bundled service terms, nothing else.
class ServiseViewController : public BaseWebViewController {
public:
    static std::shared_ptr<ServiseViewController> make();
    static std::shared_ptr<ServiseViewController> make(std::string title, std::string urlString);
    std::string className() const override { return "ServiseViewController"; }

    // The file address of the bundled terms page "service-provision.html" ("" when missing).
    static std::string serviceTermsAddress();
    // http and https addresses, and the bundled terms page.
    static bool isOpenableAddress(const std::string& address);

    void viewDidLoad() override;
    // Dismisses the navigation controller that presents this screen.
    void popViewClick();

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest&, platform::ui::WebNavigationType) override;

protected:
    void loadUrlString() override;
};

}
