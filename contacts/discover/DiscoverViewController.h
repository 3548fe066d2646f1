#pragma once

#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "shell/RefreshablePage.h"
#include "kit/CostomErrorView.h"
#include "kit/WebviewProgressController.h"

#include <memory>
#include <string>

namespace vq {

// The discover tab's root: one page from the configured endpoint, addressed with the signed-in
// parent and the current child. It stays on its home address: a tapped link opens the article
// page, and what the link opened here is stepped back from. Pull-down and a re-tap of the tab
// reload it; a followed page reloads it the next time it shows.
class DiscoverViewController : public WebviewProgressController, public RefreshablePage {
public:
    static std::shared_ptr<DiscoverViewController> make() { return std::make_shared<DiscoverViewController>(); }
    std::string className() const override { return "DiscoverViewController"; }

    // Made on first use: the page and the scroll view that carries it and the pull-down header.
    const std::shared_ptr<platform::ui::WebView>& webView();
    const std::shared_ptr<platform::ui::ScrollView>& pageScrollView();
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    // Made on first use, hidden; its button loads the home address until a page has finished.
    const std::shared_ptr<CostomErrorView>& errorView();

    // Built once, when the view loads; carries the access token, so it is never logged.
    const std::string& urlString() const { return m_urlString; }
    bool isSussece() const { return m_susseceState; }
    bool isGoInAttentionWeb() const { return m_goInAttentionWeb; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Loads the home address.
    void refresh() override;
    // The failure state: the last page stays readable once one has finished, else the error view.
    void networkReachable();
    void hideRefresh();

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest&, platform::ui::WebNavigationType) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

private:
    void load(const std::string& address);
    void reloadFromErrorView();
    void openArticle(const std::string& address);

    std::shared_ptr<platform::ui::ScrollView> m_pageScrollView;
    std::shared_ptr<platform::ui::WebView> m_webView;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<CostomErrorView> m_errorView;
    std::string m_urlString;
    bool m_susseceState = false;
    bool m_goInAttentionWeb = false;
};

}
