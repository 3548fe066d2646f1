#pragma once

#include "contacts/discover/DiscoverInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "kit/CostomErrorView.h"
#include "kit/WebviewProgressController.h"

#include <memory>
#include <string>

namespace vq {

// A pushed page screen with a collect bar under article pages: the bar shows selected when the
// page's address is among the collections, and a tap on an unselected bar collects the page on
// the server and writes its row. The discover and the collections article pages differ in a few
// steps only (the virtual ones below).
class CollectablePageController : public WebviewProgressController {
public:
    static constexpr double kCollectBarHeight = 50;

    ~CollectablePageController() override;

    // "http://host[:port]/path/<digits>.jhtml", the whole address.
    static bool isArticleAddress(const std::string& address);

    // Set before the push; after every finished load, the address of the page that was loaded.
    const std::string& urlString() const { return m_urlString; }
    void setUrlString(std::string urlString) { m_urlString = std::move(urlString); }

    // Made in viewDidLoad.
    const std::shared_ptr<platform::ui::WebView>& webView() const { return m_webView; }
    // Made on first use, hidden.
    const std::shared_ptr<CostomErrorView>& errorView();
    const std::shared_ptr<platform::ui::Button>& disCoverBtn();
    // A round close button; made on first use, shown by no screen.
    const std::shared_ptr<platform::ui::Button>& popButton();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A popped screen empties its page; a covered one keeps it.
    void viewDidDisappear(bool animated) override;

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest&, platform::ui::WebNavigationType) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

    // The collect bar's action.
    void collection();
    void showErrorView();
    // The error view's button: the web view hides until `urlString` has loaded again.
    void reload();
    // "返回": one page back in the page history, else leaves the screen.
    void gobackWebview();
    // "关闭": leaves the screen.
    void goback();
    void popViewController();

protected:
    virtual const char* pageViewName() const = 0;
    // The top of the collect bar.
    virtual double collectBarTop() const = 0;
    // Whether a tapped link may start while the network is down.
    virtual bool startsOfflineLinks() const = 0;
    // Whether a finished or failed load completes the progress bar.
    virtual bool completesProgress() const = 0;
    // The address a finished load tests, looks up and keeps in `urlString`.
    virtual std::string loadedAddress(platform::ui::WebView&) const = 0;

private:
    void load(const std::string& address);
    void showCollectBar(bool article);
    void collected();

    std::string m_urlString;
    std::shared_ptr<platform::ui::WebView> m_webView;
    std::shared_ptr<CostomErrorView> m_errorView;
    std::shared_ptr<platform::ui::Button> m_disCoverBtn;
    std::shared_ptr<platform::ui::Button> m_popButton;
};

}
