/*
 * Shows one address in a web view and swaps to an error view when the load fails. Both views are
 * created on demand by their accessors; viewDidLoad stacks them and starts the first load. After
 * that the load callbacks decide which one is visible, and the error view's button leads back
 * through reload to the same load path.
 */
#include "kit/BaseWebViewController.h"

#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/WebPageTexts.h"

namespace vq {

namespace {

constexpr double kWebViewTop = 64;

}

std::shared_ptr<BaseWebViewController> BaseWebViewController::make()
{
    return std::make_shared<BaseWebViewController>();
}

const std::shared_ptr<platform::ui::WebView>& BaseWebViewController::webView()
{
    if (!m_webView) {
        const auto screen = platform::Screen::main().size();
        // The height gives up what the top offset takes, so the view ends at the screen's bottom
        // edge: a height of 844 leaves 780.
        m_webView = platform::ui::WebView::make({0, kWebViewTop, screen.width, screen.height - kWebViewTop});
        attachWebView(m_webView);
    }
    return m_webView;
}

const std::shared_ptr<CostomErrorView>& BaseWebViewController::errorView()
{
    if (!m_errorView) {
        m_errorView = CostomErrorView::make(platform::Screen::main().bounds(), kWebErrorOfflineTitle, std::string(kWebErrorDetail),
                                            kWebErrorReload);
        m_errorView->setHidden(true);
        // The controller owns the error view, which owns this closure; a strong reference here
        // would keep both alive forever.
        m_errorView->loadBtnClick = [weak = weak_from_this()] {
            if (auto self = weak.lock())
                static_cast<BaseWebViewController&>(*self).reload();
        };
    }
    return m_errorView;
}

void BaseWebViewController::viewDidLoad()
{
    WebviewProgressController::viewDidLoad();
    view()->setBackgroundColor(*colorWithHexString("#FFFFFF"));
    // Added first, so it lies beneath the web view; that is why showErrorView must also hide the
    // web view.
    view()->addSubview(errorView());
    view()->addSubview(webView());
    loadUrlString();
}

void BaseWebViewController::viewDidDisappear(bool animated)
{
    WebviewProgressController::viewDidDisappear(animated);
    if (hasLeftForGood())
        loadAddress(kBlankAddress);
}

void BaseWebViewController::showErrorView()
{
    webView()->stopLoading();
    errorView()->setHidden(false);
    webView()->setHidden(true);
    errorView()->setText(webErrorTitle());
}

void BaseWebViewController::reload()
{
    errorView()->setHidden(true);
    loadUrlString();
}

void BaseWebViewController::webViewDidFinishLoad(platform::ui::WebView&)
{
    errorView()->setHidden(true);
    webView()->setHidden(false);
}

void BaseWebViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError& error)
{
    // A cancelled load leaves both views as they are instead of covering the page with an error.
    if (error.code == platform::ui::WebError::kCancelled)
        return;
    showErrorView();
}

void BaseWebViewController::loadUrlString()
{
    loadAddress(m_urlString);
}

void BaseWebViewController::loadAddress(const std::string& address)
{
    platform::HttpRequest request;
    request.url = address;
    webView()->loadRequest(request);
}

}
