#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "kit/CostomErrorView.h"
#include "kit/WebviewProgressController.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// A page screen that hands the signed-in parent's session to the page in its address, takes its
// title from the page, steps back through the page history before leaving, refuses link taps
// while offline and keeps room below article pages.
class VXQWebViewController : public WebviewProgressController {
public:
    static constexpr double kArticleBottomRoom = 50;

    VXQWebViewController() = default;
    ~VXQWebViewController() override;
    static std::shared_ptr<VXQWebViewController> make();
    std::string className() const override { return "VXQWebViewController"; }

    // Without the session query at first; after every finished load the address of that page.
    const std::string& webUrl() const { return m_webUrl; }
    void setWebUrl(std::string webUrl);
    const std::vector<std::string>& visitedUrls() const { return m_visitedUrls; }

    // The address with the session's access token and the parent's, child's and school's ids
    // appended, each value percent-encoded.
    static std::string sessionAddress(const std::string& webUrl);
    // "http://host[:port]/path/<digits>.jhtml", the whole address.
    static bool isArticleAddress(const std::string& address);

    // Made in viewDidLoad.
    const std::shared_ptr<platform::ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<platform::ui::NavigationBar>& navBar() const { return m_navBar; }
    // Made on first use, hidden; its button reloads.
    const std::shared_ptr<CostomErrorView>& errorView();
    // A round close button; made on first use, shown by no screen.
    const std::shared_ptr<platform::ui::Button>& popButton();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A popped or dismissed screen stops and empties its page; a covered one keeps it.
    void viewDidDisappear(bool animated) override;

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest&, platform::ui::WebNavigationType) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

    void showErrorView();
    // The error view's button: loads `webUrl` as it stands.
    void reload();
    // "返回": one page back in the page history, else leaves the screen.
    void gobackWebview();
    // "关闭": leaves the screen.
    void goback();
    void statusBarOrientationChange(const platform::Notification&);
    void adaptStatusBar();
    void popViewController();

private:
    void load(const std::string& address);

    std::string m_webUrl;
    std::vector<std::string> m_visitedUrls;
    std::shared_ptr<platform::ui::WebView> m_webView;
    std::shared_ptr<platform::ui::NavigationBar> m_navBar;
    std::shared_ptr<CostomErrorView> m_errorView;
    std::shared_ptr<platform::ui::Button> m_popButton;
};

}
