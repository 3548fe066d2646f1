/*
 * Drives a web view through a cycle of load, finish or fail, and reload. viewDidLoad builds the
 * views and starts the first load with the session added to the address. A finished page then sets
 * the title, the frame height and m_webUrl, which reload uses, while a failure swaps the web view
 * for the error view. Button and notification callbacks reach the screen through weak pointers.
 * The orientation observer lives from viewWillAppear to viewWillDisappear.
 */
#include "kit/VXQWebViewController.h"

#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Regex.h"
#include "platform/graphics/Screen.h"
#include "platform/net/QueryString.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/BaseWebViewController.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/TopBars.h"
#include "kit/WebPageTexts.h"

namespace vq {

using platform::ui::Application;
using platform::ui::WebError;
using platform::ui::WebNavigationType;
using platform::ui::WebView;

namespace {

// The part before the digits admits letters, digits, dots, colons and slashes only, so an address
// with a hyphen or a query is not an article.
constexpr const char* kArticlePattern = "^http://[a-zA-Z0-9\\.:/]+/\\d+\\.jhtml$";
constexpr const char* kPopButtonImage = "jiazhangduan_btn_发现删除按钮";
constexpr double kPopButtonSide = 35;

std::weak_ptr<VXQWebViewController> weakScreen(VXQWebViewController& screen)
{
    // shared_from_this needs a shared_ptr that already owns the screen, as after make; this cannot
    // be used in the constructor.
    return std::static_pointer_cast<VXQWebViewController>(screen.shared_from_this());
}

template <class Action>
std::function<void()> onScreen(VXQWebViewController& screen, Action action)
{
    // The screen owns the views and items that keep these callbacks, so a strong capture would
    // form a cycle and the screen would never be freed. Once the screen is gone the callback does
    // nothing.
    return [weak = weakScreen(screen), action] {
        if (auto self = weak.lock())
            action(*self);
    };
}

}

VXQWebViewController::~VXQWebViewController()
{
    // Covers a screen destroyed while its orientation observer is still registered, and uses the
    // plain owner pointer because weak pointers to the screen have expired by now.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

std::shared_ptr<VXQWebViewController> VXQWebViewController::make()
{
    return std::make_shared<VXQWebViewController>();
}

void VXQWebViewController::setWebUrl(std::string webUrl)
{
    // The copy goes into the history before the move below empties the argument. Repeated
    // addresses are kept as separate entries.
    m_visitedUrls.push_back(webUrl);
    m_webUrl = std::move(webUrl);
}

std::string VXQWebViewController::sessionAddress(const std::string& webUrl)
{
    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto child = session.currentChildInfo();
    const auto value = [](const std::optional<std::string>& text) { return platform::percentEncode(text.value_or("")); };
    // An address that already has a query is continued: "page?id=3" becomes
    // "page?id=3&access_token=...", while "page" gets the question mark. Without a current child,
    // user_id and school_id are still sent, with empty values.
    const char* joint = webUrl.find('?') == std::string::npos ? "?" : "&";
    return webUrl + joint + "access_token=" + value(session.access_token()) + "&current_user_id=" + value(session.current_user_id())
        + "&user_id=" + value(child ? child->user_id : std::nullopt) + "&school_id=" + value(child ? child->school_id : std::nullopt);
}

bool VXQWebViewController::isArticleAddress(const std::string& address)
{
    static const auto article = platform::Regex::compile(kArticlePattern);
    return article && article->matchesWhole(address);
}

const std::shared_ptr<CostomErrorView>& VXQWebViewController::errorView()
{
    if (!m_errorView) {
        m_errorView = CostomErrorView::make(platform::Screen::main().bounds(), kWebErrorOfflineTitle, std::string(kWebErrorDetail),
                                            kWebErrorReload);
        // Hidden at first because viewDidLoad adds it above the web view, where it would cover the
        // page.
        m_errorView->setHidden(true);
        m_errorView->loadBtnClick = onScreen(*this, [](VXQWebViewController& self) { self.reload(); });
    }
    return m_errorView;
}

const std::shared_ptr<platform::ui::Button>& VXQWebViewController::popButton()
{
    if (!m_popButton) {
        const auto screen = platform::Screen::main().size();
        m_popButton = platform::ui::Button::make({screen.width - kPopButtonSide, screen.height - 85, kPopButtonSide, kPopButtonSide});
        m_popButton->setImage(imageWithName(std::string(kPopButtonImage)));
        m_popButton->setCornerRadius(15);
        m_popButton->setClipsToBounds(true);
        const auto pop = onScreen(*this, [](VXQWebViewController& self) { self.popViewController(); });
        m_popButton->addTarget(platform::ui::Control::TouchUpInside, [pop](platform::ui::Control&) { pop(); });
    }
    return m_popButton;
}

void VXQWebViewController::viewDidLoad()
{
    WebviewProgressController::viewDidLoad();
    // Taken once, so a screen loaded outside a navigation controller keeps a null bar and
    // adaptStatusBar then does nothing.
    if (auto navigation = navigationController())
        m_navBar = navigation->navigationBar();
    view()->setBackgroundColor(*colorWithHexString("#FFFFFF"));

    m_webView = WebView::make(platform::Screen::main().bounds());
    attachWebView(m_webView);
    view()->addSubview(m_webView);
    view()->addSubview(errorView());

    navigationItem().setLeftBarButtonItems({
        itemWithTitle(std::string(kWebBackTitle), std::string(kWebBackImage), std::nullopt,
                      onScreen(*this, [](VXQWebViewController& self) { self.gobackWebview(); })),
        itemWithTitle(std::string(kWebCloseTitle), std::string(), std::nullopt,
                      onScreen(*this, [](VXQWebViewController& self) { self.goback(); })),
    });

    // webUrl keeps the address without the session until a page finishes.
    if (!m_webUrl.empty())
        load(sessionAddress(m_webUrl));
}

void VXQWebViewController::viewWillAppear(bool animated)
{
    WebviewProgressController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a single observer even when the screen appears twice without a
    // disappearance in between; otherwise each change would be handled twice.
    center.removeObserversOfOwner(this, Application::kDidChangeStatusBarOrientation);
    center.addObserverForName(Application::kDidChangeStatusBarOrientation,
        [weak = weakScreen(*this)](const platform::Notification& note) {
            if (auto self = weak.lock())
                self->statusBarOrientationChange(note);
        },
        this);
}

void VXQWebViewController::viewWillDisappear(bool animated)
{
    WebviewProgressController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this, Application::kDidChangeStatusBarOrientation);
}

void VXQWebViewController::viewDidDisappear(bool animated)
{
    WebviewProgressController::viewDidDisappear(animated);
    // The web view exists only after viewDidLoad, and load does not check for it. The blank page
    // loaded here comes back through webViewDidFinishLoad, which returns early for it.
    if (m_webView && hasLeftForGood())
        load(BaseWebViewController::kBlankAddress);
}

bool VXQWebViewController::webViewShouldStartLoad(WebView&, const platform::HttpRequest&, WebNavigationType type)
{
    // Any new load attempt clears an earlier error, even one that is refused below. This is also
    // what removes the error view after its reload button is pressed.
    errorView()->setHidden(true);
    // Reachability is asked only for tapped links. Other loads go ahead offline and end in
    // webViewDidFailLoad if they fail.
    if (type != WebNavigationType::LinkClicked || networkIsReachable())
        return true;
    Hub::showError(kWebOfflineLinkNotice);
    return false;
}

void VXQWebViewController::webViewDidFinishLoad(WebView& webView)
{
    webViewProgress(1.0);
    // Undoes the hiding done by showErrorView and reload, so the page shows only once it has
    // finished.
    webView.setHidden(false);
    const std::string address = webView.url();
    // The emptied page of a screen that has left is not a page to come back to.
    if (address == BaseWebViewController::kBlankAddress)
        return;
    setTitle(webView.pageTitle());
    const double height = view()->bounds().height();
    platform::Rect frame = webView.frame();
    // The height is set for every page, because an article before it may have shortened the frame:
    // in a view 568 high an article gets 518 and the next ordinary page 568 again.
    frame.size.height = isArticleAddress(address) ? height - kArticleBottomRoom : height;
    webView.setFrame(frame);
    // Adds the page to the visited addresses and makes it the target of reload, so a retry after a
    // later failure returns to the last page that finished.
    setWebUrl(address);
}

void VXQWebViewController::webViewDidFailLoad(WebView&, const WebError& error)
{
    webViewProgress(1.0);
    // A cancelled load was stopped or replaced, for example by stopLoading in showErrorView, and
    // is no reason to cover the page.
    if (error.code != WebError::kCancelled)
        showErrorView();
}

void VXQWebViewController::showErrorView()
{
    // Needs the web view from viewDidLoad. Loading stops first so that the abandoned page does not
    // finish later and show itself beside the error.
    m_webView->stopLoading();
    m_webView->setHidden(true);
    errorView()->setHidden(false);
    // The error view was made with the offline title and is reused, so the title is asked for
    // again at each failure.
    errorView()->setText(webErrorTitle());
}

void VXQWebViewController::reload()
{
    m_webView->setHidden(true);
    // m_webUrl goes in unchanged, without passing through sessionAddress again.
    load(m_webUrl);
}

void VXQWebViewController::gobackWebview()
{
    // With no earlier page, or before the web view exists, back leaves the screen at once.
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack(onScreen(*this, [](VXQWebViewController& self) { self.goback(); }));
    else
        goback();
}

void VXQWebViewController::goback()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VXQWebViewController::statusBarOrientationChange(const platform::Notification&)
{
    using Orientation = Application::InterfaceOrientation;
    const auto orientation = Application::sharedApplication().statusBarOrientation();
    // A change to portrait is ignored, so the bar keeps the frame it has then.
    if (orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight)
        adaptStatusBar();
}

void VXQWebViewController::adaptStatusBar()
{
    if (!m_navBar || !isVersionNotLower(platform::Device::currentDevice().systemVersion(), std::string("7.0")))
        return;
    const platform::Rect frame = m_navBar->frame();
    // Only a bar starting at the very top is stretched to 64 points, enough to lie behind the
    // status bar as well; a bar placed lower keeps its height.
    if (frame.y() == 0)
        m_navBar->setFrame({frame.x(), frame.y(), frame.width(), kTopBarsHeight});
}

void VXQWebViewController::popViewController()
{
    goback();
}

void VXQWebViewController::load(const std::string& address)
{
    platform::HttpRequest request;
    request.url = address;
    m_webView->loadRequest(request);
}

}
