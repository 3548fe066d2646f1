#include "contacts/discover/DiscoverViewController.h"

#include "contacts/discover/DiscoverAddress.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverKeys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/WebView.h"
#include "shell/OutsideServices.h"
#include "kit/BaseWebViewController.h"
#include "kit/ColorHex.h"
#include "kit/WebPageTexts.h"

namespace vq {

using platform::ui::WebError;
using platform::ui::WebNavigationType;
using platform::ui::WebView;

namespace {

// Between the navigation bar and the tab bar, so no line of the page hides under either.
platform::Rect discoverPageFrame()
{
    const auto screen = platform::Screen::main().size();
    const double top = platform::ui::NavigationBar::kHeight + 20;
    return {0, top, screen.width, screen.height - top - platform::ui::TabBar::kHeight};
}

std::weak_ptr<DiscoverViewController> weakDiscover(DiscoverViewController& screen)
{
    return std::static_pointer_cast<DiscoverViewController>(screen.shared_from_this());
}

}

const std::shared_ptr<platform::ui::ScrollView>& DiscoverViewController::pageScrollView()
{
    if (!m_pageScrollView) {
        const auto frame = discoverPageFrame();
        m_pageScrollView = platform::ui::ScrollView::make(frame);
        m_pageScrollView->setBackgroundColor(*colorWithHexString("#F2F2F2"));
        m_pageScrollView->setContentSize(frame.size);
        m_pageScrollView->addSubview(webView());
    }
    return m_pageScrollView;
}

const std::shared_ptr<WebView>& DiscoverViewController::webView()
{
    if (!m_webView) {
        const auto frame = discoverPageFrame();
        m_webView = WebView::make({0, 0, frame.width(), frame.height()});
        // The page's own ground; the scroll view's grey shows only when pulled past it.
        m_webView->setBackgroundColor(platform::Color::white());
        attachWebView(m_webView);
    }
    return m_webView;
}

const std::shared_ptr<CostomErrorView>& DiscoverViewController::errorView()
{
    if (!m_errorView) {
        m_errorView = CostomErrorView::make(platform::Screen::main().bounds(), kWebErrorOfflineTitle, std::string(kWebErrorDetail),
                                            kWebErrorReload);
        m_errorView->setHidden(true);
        m_errorView->loadBtnClick = [weak = weakDiscover(*this)] {
            if (auto self = weak.lock())
                self->reloadFromErrorView();
        };
    }
    return m_errorView;
}

void DiscoverViewController::viewDidLoad()
{
    WebviewProgressController::viewDidLoad();
    m_susseceState = false;
    view()->setBackgroundColor(*colorWithHexString("#FFFFFF"));
    view()->addSubview(pageScrollView());
    view()->addSubview(errorView());
    if (!networkIsReachable())
        networkReachable();
    m_urlString = DiscoverAddress::homeAddress();
    errorView()->setHidden(true);
    refresh();
    m_header = platform::ui::RefreshHeader::make([weak = weakDiscover(*this)] {
        if (auto self = weak.lock())
            self->refresh();
    });
    m_header->attachTo(pageScrollView());
}

void DiscoverViewController::viewWillAppear(bool animated)
{
    WebviewProgressController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageViewDiscover);
    if (m_goInAttentionWeb) {
        m_goInAttentionWeb = false;
        refresh();
    }
}

void DiscoverViewController::viewWillDisappear(bool animated)
{
    WebviewProgressController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageViewDiscover);
    if (!m_goInAttentionWeb)
        return;
    // The followed page is left blank and the next appearance loads the home address again. On the
    // next turn of the loop, so that the blank page outlasts a link's load that is just starting.
    platform::dispatch::mainQueue().async([weak = weakDiscover(*this)] {
        if (auto self = weak.lock(); self && self->m_goInAttentionWeb)
            self->load(BaseWebViewController::kBlankAddress);
    });
}

void DiscoverViewController::refresh()
{
    load(m_urlString);
}

void DiscoverViewController::networkReachable()
{
    webView()->stopLoading();
    errorView()->setHidden(m_susseceState);
    webView()->setHidden(!m_susseceState);
}

void DiscoverViewController::hideRefresh()
{
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
}

bool DiscoverViewController::webViewShouldStartLoad(WebView& webView, const platform::HttpRequest& request, WebNavigationType type)
{
    if (DiscoverAddress::isAttentionAddress(request.url))
        m_goInAttentionWeb = true;
    if (type == WebNavigationType::LinkClicked) {
        openArticle(request.url);
        webView.stopLoading();
    }
    return true;
}

void DiscoverViewController::webViewDidFinishLoad(WebView& webView)
{
    hideRefresh();
    // A page blanked on leaving stays blank until the screen shows again.
    if (webView.url() == BaseWebViewController::kBlankAddress)
        return;
    // The page stays home: a page a link opened here is stepped back from (the article page shows
    // it). The home page itself is not, or a reload would step back onto what it replaced.
    if (webView.url() != m_urlString && webView.canGoBack())
        webView.goBack();
    errorView()->setHidden(true);
    webView.setHidden(false);
    m_susseceState = true;
}

void DiscoverViewController::webViewDidFailLoad(WebView&, const WebError& error)
{
    hideRefresh();
    // A page whose web process ended is gone: there is no last page left to read.
    if (error.pageLost)
        m_susseceState = false;
    if (error.code != WebError::kCancelled)
        networkReachable();
}

void DiscoverViewController::reloadFromErrorView()
{
    errorView()->setHidden(true);
    if (!m_susseceState)
        load(m_urlString);
}

void DiscoverViewController::openArticle(const std::string& address)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto article = DiscoverDetailViewController::make();
    article->setUrlString(address);
    // The title of the page the link was tapped on, until the article's own arrives.
    article->setTitle(webView()->pageTitle());
    navigation->pushViewController(article, true);
}

void DiscoverViewController::load(const std::string& address)
{
    platform::HttpRequest request;
    request.url = address;
    webView()->loadRequest(request);
}

}
