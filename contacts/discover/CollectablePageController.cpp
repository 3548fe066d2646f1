/*
 * Shows a web page and, when the address that finished loading is an article's, a bar that
 * collects it. viewDidLoad builds the views and starts the first load; the start, finish and fail
 * callbacks then drive the error view, the progress, the title and the bar. A finished load stores
 * its address in m_urlString, which collection() sends and reload() loads again. The server's
 * reply to a collect writes a row through CollectionTable, and later article loads look there to
 * decide whether the bar is selected. Callbacks hold the page weakly, so they may outlive it.
 */
#include "contacts/discover/CollectablePageController.h"

#include "contacts/discover/CollectionTable.h"
#include "contacts/discover/DiscoverBusiness.h"
#include "contacts/discover/DiscoverKeys.h"
#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Regex.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/BaseWebViewController.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/WebPageTexts.h"

namespace vq {

using platform::ui::WebError;
using platform::ui::WebNavigationType;
using platform::ui::WebView;

namespace {

constexpr double kCollectablePopButtonSide = 35;
constexpr double kCollectBarImageRightInset = 20;
// The status and navigation bars.
constexpr double kPageTop = 64;

// The page must already be owned by a shared_ptr, so this can't be used from the constructor or
// the destructor. The cast brings the base class's pointer back to this type.
std::weak_ptr<CollectablePageController> weakCollectablePage(CollectablePageController& page)
{
    return std::static_pointer_cast<CollectablePageController>(page.shared_from_this());
}

// The page owns the buttons and views that keep these actions, so a strong capture would form a
// cycle and the page would never be freed. While an action runs, the locked pointer keeps the page
// alive, even if the action pops it; once the page is gone the call does nothing.
template <class Action>
std::function<void()> onCollectablePage(CollectablePageController& page, Action action)
{
    return [weak = weakCollectablePage(page), action] {
        if (auto self = weak.lock())
            action(*self);
    };
}

// A reply without an id selects the bar but leaves no row.
void writeCollectedRow(const DiscoverInterface& interface, const std::string& collectionId)
{
    if (collectionId.empty())
        return;
    CollectionModel model;
    model._id = collectionId;
    model.address = interface.address;
    model.content = "";
    model.cover = "";
    // The row takes this device's time of the reply, not a time from the server.
    model.created_at = getNowTimeStamp();
    model.from_user_avatar = interface.user_avatar;
    model.from_user_id = interface.user_id;
    model.from_user_name = interface.user_display_name;
    model.type = interface.type;
    model.title = interface.title;
    CollectionTable::writeCollected(model);
}

}

CollectablePageController::~CollectablePageController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

bool CollectablePageController::isArticleAddress(const std::string& address)
{
    // Compiled once, on the first call. If the pattern did not compile, no address counts as an
    // article and the bar stays hidden.
    static const auto article = platform::Regex::compile(kArticlePattern);
    return article && article->matchesWhole(address);
}

const std::shared_ptr<CostomErrorView>& CollectablePageController::errorView()
{
    // Built once and kept. It is not added to the view here; viewDidLoad does that, so that it
    // lies above the web view.
    if (!m_errorView) {
        m_errorView = CostomErrorView::make(platform::Screen::main().bounds(), kWebErrorOfflineTitle, std::string(kWebErrorDetail),
                                            kWebErrorReload);
        m_errorView->setHidden(true);
        m_errorView->loadBtnClick = onCollectablePage(*this, [](CollectablePageController& self) { self.reload(); });
    }
    return m_errorView;
}

const std::shared_ptr<platform::ui::Button>& CollectablePageController::disCoverBtn()
{
    // Unlike the error view, the bar adds itself to the view when it is made. The first finished
    // load of a real page is what normally makes it, so it lands above the web view and the error
    // view.
    if (!m_disCoverBtn) {
        using platform::ui::Control;
        m_disCoverBtn = platform::ui::Button::make(
            {0, collectBarTop(), platform::Screen::main().size().width, kCollectBarHeight});
        m_disCoverBtn->setBackgroundColor(platform::Color::black().withAlpha(0.8));
        m_disCoverBtn->setImage(imageWithName(std::string(kImageCollect)), Control::Normal);
        m_disCoverBtn->setImage(imageWithName(std::string(kImageCollected)), Control::Selected);
        m_disCoverBtn->setImageEdgeInsets({0, 0, 0, kCollectBarImageRightInset});
        m_disCoverBtn->setTitle(std::string(kTextCollect), Control::Normal);
        // Both states carry the same title; only the icon tells a collected page from one that is
        // not.
        m_disCoverBtn->setTitle(std::string(kTextCollect), Control::Selected);
        m_disCoverBtn->setTitleColor(platform::Color::white(), Control::Normal);
        m_disCoverBtn->titleLabel()->setFont(platform::Font::systemFont(18));
        m_disCoverBtn->setTintColor(platform::Color::gray(2.0 / 3.0));
        m_disCoverBtn->setHidden(true);
        const auto collect = onCollectablePage(*this, [](CollectablePageController& self) { self.collection(); });
        m_disCoverBtn->addTarget(Control::TouchUpInside, [collect](Control&) { collect(); });
        view()->addSubview(m_disCoverBtn);
    }
    return m_disCoverBtn;
}

const std::shared_ptr<platform::ui::Button>& CollectablePageController::popButton()
{
    if (!m_popButton) {
        const auto screen = platform::Screen::main().size();
        // On a 375 by 667 screen the frame is {340, 582, 35, 35}: flush with the right edge, its
        // bottom at 617, which leaves 50 points below it, the height of the collect bar.
        m_popButton = platform::ui::Button::make({screen.width - kCollectablePopButtonSide, screen.height - 85, kCollectablePopButtonSide, kCollectablePopButtonSide});
        m_popButton->setImage(imageWithName(std::string(kImagePopButton)));
        m_popButton->setCornerRadius(15);
        m_popButton->setClipsToBounds(true);
        const auto pop = onCollectablePage(*this, [](CollectablePageController& self) { self.popViewController(); });
        m_popButton->addTarget(platform::ui::Control::TouchUpInside, [pop](platform::ui::Control&) { pop(); });
    }
    return m_popButton;
}

void CollectablePageController::viewDidLoad()
{
    WebviewProgressController::viewDidLoad();
    view()->setBackgroundColor(*colorWithHexString("#FFFFFF"));
    // Below the navigation bar, so the page's first lines are not under it.
    const auto screen = platform::Screen::main().size();
    m_webView = WebView::make({0, kPageTop, screen.width, screen.height - kPageTop});
    attachWebView(m_webView);
    view()->addSubview(m_webView);
    // Added after the web view so that it covers it when shown; it stays hidden until a load
    // fails.
    view()->addSubview(errorView());
    navigationItem().setLeftBarButtonItems({
        itemWithTitle(std::string(kWebBackTitle), std::string(kWebBackImage), std::nullopt,
                      onCollectablePage(*this, [](CollectablePageController& self) { self.gobackWebview(); })),
        itemWithTitle(std::string(kWebCloseTitle), std::string(), std::nullopt,
                      onCollectablePage(*this, [](CollectablePageController& self) { self.goback(); })),
    });
    // The address has to be set before the view loads. With an empty one the screen opens without
    // a request.
    if (!m_urlString.empty())
        load(m_urlString);
}

void CollectablePageController::viewWillAppear(bool animated)
{
    WebviewProgressController::viewWillAppear(animated);
    // Paired with endPage in viewWillDisappear under the same name. A screen that is covered and
    // uncovered again therefore counts as two visits.
    OutsideServices::shared().pageAnalytics().beginPage(pageViewName());
}

void CollectablePageController::viewWillDisappear(bool animated)
{
    WebviewProgressController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(pageViewName());
}

void CollectablePageController::viewDidDisappear(bool animated)
{
    WebviewProgressController::viewDidDisappear(animated);
    // Ends the page (its sound, its scripts) once the screen has gone; a covered one keeps it.
    if (m_webView && hasLeftForGood())
        load(BaseWebViewController::kBlankAddress);
}

bool CollectablePageController::webViewShouldStartLoad(WebView&, const platform::HttpRequest&, WebNavigationType type)
{
    // The error view goes away as soon as a new load asks to start, and comes back only if that
    // load fails.
    errorView()->setHidden(true);
    // Only a tapped link is held back offline, and only where the subclass asks for it. Other
    // loads, such as the first one or a reload, go ahead and end in the error view if they fail.
    if (type != WebNavigationType::LinkClicked || startsOfflineLinks() || networkIsReachable())
        return true;
    Hub::showError(kWebOfflineLinkNotice);
    return false;
}

void CollectablePageController::webViewDidFinishLoad(WebView& webView)
{
    if (completesProgress())
        webViewProgress(1.0);
    webView.setHidden(false);
    // The blank page is loaded when the screen has left for good. Returning here keeps the title,
    // the bar and m_urlString as the last real page set them.
    if (webView.url() == BaseWebViewController::kBlankAddress)
        return;
    // One address serves the article test, the table lookup and m_urlString. collection() later
    // sends m_urlString, so the stored row is found again by the same text.
    const std::string address = loadedAddress(webView);
    setTitle(webView.pageTitle());
    showCollectBar(isArticleAddress(address));
    // showCollectBar has just set the hidden flag, so the table is asked only for article pages.
    if (!disCoverBtn()->isHidden())
        disCoverBtn()->setSelected(CollectionTable::isCollected(address));
    m_urlString = address;
}

void CollectablePageController::webViewDidFailLoad(WebView&, const WebError& error)
{
    if (completesProgress())
        webViewProgress(1.0);
    // A cancelled load was stopped or replaced by another one, so it is no failure to show.
    if (error.code != WebError::kCancelled)
        showErrorView();
}

void CollectablePageController::showCollectBar(bool article)
{
    // The height is worked out from the view and not from the previous height, so repeated calls
    // don't shrink the page. With a view 667 high and the web view at 64, an article gets 667 - 64
    // - 50 = 553 and another page 603.
    disCoverBtn()->setHidden(!article);
    platform::Rect frame = m_webView->frame();
    frame.size.height = view()->bounds().height() - frame.y() - (article ? kCollectBarHeight : 0);
    m_webView->setFrame(frame);
}

void CollectablePageController::collection()
{
    // A selected bar means the page is already collected, so a tap only confirms it and sends no
    // second request.
    if (disCoverBtn()->isSelected()) {
        Hub::showSuccess(kTextCollected, view());
        return;
    }
    if (!networkIsReachable()) {
        showNoNetworkAlert();
        return;
    }
    DiscoverInterface interface;
    // init() runs first, so nothing it sets can replace the page's own title, address and type
    // below.
    interface.init();
    interface.title = title();
    interface.address = m_urlString;
    interface.type = kCollectTypeWebPage;
    const auto waiting = Hub::showMessage(kTextCollecting, view());
    // Both callbacks hold their own copy of the waiting message, and the success also copies the
    // request. The row thus describes the page as it was at the tap, even if another page has
    // loaded before the reply.
    DiscoverBusiness::collectionPushInter(interface,
        [weak = weakCollectablePage(*this), waiting, interface](const CollectionModel& reply) {
            if (waiting)
                waiting->hide(false);
            // The collection is the parent's whether or not the page is still open.
            writeCollectedRow(interface, reply._id.value_or(""));
            if (auto self = weak.lock())
                self->collected();
        },
        [weak = weakCollectablePage(*this), waiting](const std::optional<std::string>&) {
            if (waiting)
                waiting->hide(true);
            if (auto self = weak.lock())
                Hub::showError(kTextCollectFailed, self->view());
        });
}

void CollectablePageController::collected()
{
    disCoverBtn()->setSelected(true);
    Hub::showSuccess(kTextCollected, view());
}

void CollectablePageController::showErrorView()
{
    m_webView->stopLoading();
    m_webView->setHidden(true);
    errorView()->setHidden(false);
    // The view is made once but the title is asked for at each failure, replacing the offline
    // title it was made with.
    errorView()->setText(webErrorTitle());
}

void CollectablePageController::reload()
{
    // webViewDidFinishLoad shows the web view again. m_urlString changes only on a finished load,
    // so after a failed link this brings back the page before it.
    m_webView->setHidden(true);
    load(m_urlString);
}

void CollectablePageController::gobackWebview()
{
    // Without a web view or a page to go back to, the button leaves the screen at once.
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack(onCollectablePage(*this, [](CollectablePageController& self) { self.goback(); }));
    else
        goback();
}

void CollectablePageController::goback()
{
    // Outside a navigation stack there is nothing to pop, and the call does nothing.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void CollectablePageController::popViewController()
{
    goback();
}

// Needs the web view, so it may be called only once viewDidLoad has made it.
void CollectablePageController::load(const std::string& address)
{
    platform::HttpRequest request;
    request.url = address;
    m_webView->loadRequest(request);
}

}
