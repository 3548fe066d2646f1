#pragma once

#include "kit/CostomErrorView.h"
#include "kit/WebviewProgressController.h"

#include <memory>
#include <string>

namespace vq {

// A ready page screen: a web view below the navigation bar loading `urlString` unchanged, the
// error view when a load fails, and an empty page once the screen has left for good.
class BaseWebViewController : public WebviewProgressController {
public:
    static constexpr const char* kBlankAddress = "about:blank";

    BaseWebViewController() = default;
    static std::shared_ptr<BaseWebViewController> make();
    std::string className() const override { return "BaseWebViewController"; }

    const std::string& urlString() const { return m_urlString; }
    // Takes effect at the next viewDidLoad or reload.
    void setUrlString(std::string urlString) { m_urlString = std::move(urlString); }

    // Made on first use: below the 64-point top bars, the progress proxy as delegate.
    const std::shared_ptr<platform::ui::WebView>& webView();
    // Made on first use, hidden; its button reloads.
    const std::shared_ptr<CostomErrorView>& errorView();

    void viewDidLoad() override;
    // A screen covered by a pushed or presented screen keeps its page; one that was popped or
    // dismissed stops and empties it.
    void viewDidDisappear(bool animated) override;

    virtual void showErrorView();
    // The error view's button: loads `urlString` again; the web view shows once a load finishes.
    virtual void reload();

    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

protected:
    virtual void loadUrlString();
    void loadAddress(const std::string& address);

private:
    std::string m_urlString;
    std::shared_ptr<CostomErrorView> m_errorView;
    std::shared_ptr<platform::ui::WebView> m_webView;
};

}
