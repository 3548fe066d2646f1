/*
 * Opens a server page for the current child and wraps the web view's history in the screen's own
 * back button. growthArchiveAddress gathers the parent, child and endpoint from the shared session
 * and configuration, and viewDidLoad hands the result to the base web screen. From then on the
 * back button goes through gobackWebview, which steps back in the page, asks first, or leaves the
 * screen. The appearance methods pair page analytics and switch the issue reporter's network
 * tracking off and on.
 */
#include "account/ChildPageViewController.h"

#include "account/MineKeys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/net/QueryString.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/BarButtonItemFactory.h"

#include <utility>
#include <vector>

namespace vq {

namespace {

constexpr const char* kArchiveBackImage = "nav_icon_back_default";

// The placeholder for an absent value is written as it stands, while a present but empty value
// gives an empty string, so the two stay distinct in the query.
std::string queryValue(const std::optional<std::string>& value)
{
    return value ? platform::percentEncode(*value) : std::string("(null)");
}

}

std::shared_ptr<ChildPageViewController> ChildPageViewController::make()
{
    return std::make_shared<ChildPageViewController>();
}

std::string ChildPageViewController::growthArchiveAddress()
{
    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    // With no current child an empty model takes its place, so the query still has the same keys
    // in the same order.
    const auto child = session.currentChildInfo().value_or(ChildInfoModel{});
    const auto endpoints = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
    const std::vector<std::pair<const char*, std::optional<std::string>>> values{
        {"parentId", session.parent_id()},
        {"outerPersonId", session.current_user_id()},
        {"parentName", session.parent_display_name()},
        {"outerToken", session.access_token()},
        {"studentId", child.user_id},
        {"studentName", child.user_display_name},
        {"schoolId", child.school_id},
        {"classId", child.class_id},
        {"className", child.class_name},
        {"parentBirthday", session.birthday()},
        {"parentGender", session.gender()},
        {"parentPhone", session.phone()},
        {"parentAddress", session.address()},
        {"studentAvatar", child.user_avatar},
        {"studentBirthday", child.birthday},
        {"studentGender", child.gender},
    };
    std::string address = endpoints && endpoints->parent_czda_endpoint ? *endpoints->parent_czda_endpoint : "(null)";
    // The first pair follows '?' and the later ones '&', so the endpoint itself must not already
    // contain a query. For an endpoint E, parent id 7 and person id 9 the address starts
    // "E?parentId=7&outerPersonId=9".
    char separator = '?';
    for (const auto& [key, value] : values) {
        address += separator;
        address += key;
        address += '=';
        address += queryValue(value);
        separator = '&';
    }
    return address;
}

void ChildPageViewController::viewDidLoad()
{
    // Set before the base class's viewDidLoad, so the address is in place for whatever the base
    // does with it there.
    setUrlString(growthArchiveAddress());
    BaseWebViewController::viewDidLoad();
    std::weak_ptr<ChildPageViewController> weak = std::static_pointer_cast<ChildPageViewController>(shared_from_this());
    // The action holds the screen weakly, because the screen owns its navigation item and a strong
    // hold would form a cycle.
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kArchiveBackImage), std::string(kArchiveBackImage), platform::weakAction(weak, &ChildPageViewController::gobackWebview)));
    DBBusinessUtil::clearGeTuiInfoByServiceType("5", std::string("1"));
    // Tracking stays off until viewDidDisappear turns it back on; the two calls belong together.
    OutsideServices::shared().issueReporter().setNetworkTracking(false);
}

void ChildPageViewController::viewWillAppear(bool animated)
{
    BaseWebViewController::viewWillAppear(animated);
    // Uses the same page key as endPage in viewWillDisappear; the two must match for the visit to
    // be closed.
    OutsideServices::shared().pageAnalytics().beginPage(kPageChildArchive);
}

void ChildPageViewController::viewWillDisappear(bool animated)
{
    BaseWebViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageChildArchive);
}

void ChildPageViewController::viewDidDisappear(bool animated)
{
    BaseWebViewController::viewDidDisappear(animated);
    OutsideServices::shared().issueReporter().setNetworkTracking(true);
}

void ChildPageViewController::gobackWebview()
{
    const auto& page = webView();
    // With no history left, back means leaving the screen itself.
    if (!page->canGoBack())
        return leave();
    const std::string address = page->url();
    // A page that does not go back in a moment (its process hangs): the screen leaves.
    auto leaveScreen = platform::weakAction(weak_from_this(), &ChildPageViewController::leave);
    // Only an address with both marks gets the question. If either is missing, the page goes back
    // at once, with leave as the fallback.
    if (address.find(kTemplatePageMark) == std::string::npos || address.find(kTemplateInterceptMark) == std::string::npos) {
        page->goBack(leaveScreen);
        return;
    }
    auto alert = platform::ui::AlertController::make(std::nullopt, std::string(kTextLeaveTemplate));
    // The alert's action may run after the web view is gone; held weakly, it then does nothing.
    std::weak_ptr<platform::ui::WebView> weakPage = page;
    alert->addAction(platform::ui::AlertAction::make(kTextLeaveAnyway, platform::ui::AlertAction::Style::Cancel,
        [weakPage, leaveScreen](platform::ui::AlertAction&) {
            if (auto shown = weakPage.lock())
                shown->goBack(leaveScreen);
        }));
    auto stay = platform::ui::AlertAction::make(kTextStay);
    alert->addAction(stay);
    // Escape keeps the template's edits: leaving is only ever a tap.
    alert->setEscapeAction(stay);
    present(alert, true);
}

void ChildPageViewController::leave()
{
    // Outside a navigation controller there is nothing to pop, so the call has no effect.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void ChildPageViewController::webViewDidFinishLoad(platform::ui::WebView& page)
{
    BaseWebViewController::webViewDidFinishLoad(page);
    // Runs after each finished load, so the title follows the page as the user moves through it.
    setTitle(page.pageTitle());
}

}
