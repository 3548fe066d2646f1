#include "account/MemberBusinessViewController.h"

#include "account/MineKeys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/CommonBusiness.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/net/Url.h"
#include "platform/ui/NavigationController.h"
#include "kit/BarButtonItemFactory.h"

namespace vq {

namespace {

constexpr const char* kMemberBackImage = "nav_icon_back_default";

std::string paymentEndpoint()
{
    const auto endpoints = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
    return endpoints && endpoints->package_payment_endpoint ? *endpoints->package_payment_endpoint : std::string();
}

// Alive while a rights request of the order handler is out: its callbacks hold it, so it ends
// with the request however the request ends.
std::weak_ptr<const bool>& rightsRequestOut()
{
    static std::weak_ptr<const bool> out;
    return out;
}

// A page may call the handler in a loop; calls while a request is out are answered by that one.
void refreshRights()
{
    if (!rightsRequestOut().expired())
        return;
    auto out = std::make_shared<const bool>(true);
    rightsRequestOut() = out;
    CommonBusiness::getRMConfigFromServer([out](RightManagement&) {}, [out](const std::optional<std::string>&) {});
}

}

std::shared_ptr<MemberBusinessViewController> MemberBusinessViewController::make()
{
    return std::make_shared<MemberBusinessViewController>();
}

void MemberBusinessViewController::viewDidLoad()
{
    setUrlString(paymentEndpoint() + "?current_user_id="
                 + ParentInfoCenter::sharedParentInfoCenter().current_user_id().value_or("(null)"));
    BaseWebViewController::viewDidLoad();
    setTitle(kTextMemberBusinessTitle);
    std::weak_ptr<MemberBusinessViewController> weak = std::static_pointer_cast<MemberBusinessViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItems({
        itemWithTitle(std::string(kTextBack), std::string(kMemberBackImage), std::string(kMemberBackImage), platform::weakAction(weak, &MemberBusinessViewController::gobackWebview)),
        itemWithTitle(std::string(kTextClose), std::nullopt, std::nullopt, platform::weakAction(weak, &MemberBusinessViewController::goback)),
    });
    webView()->bridge().registerHandler(kHandlerMemberBusinessOrder,
        platform::weakAction(weak, &MemberBusinessViewController::memberBusinessOrder));
}

bool MemberBusinessViewController::memberBusinessOrder(const std::string&,
                                                       const platform::ui::WebViewBridge::ResponseCallback& answer)
{
    const std::string allowed = platform::originOf(paymentEndpoint());
    // The page that called, not the one the view may be moving to.
    if (allowed.empty() || platform::originOf(webView()->bridge().callerAddress()) != allowed)
        return false;
    // The outcome is only stored: the mine grid keeps what it showed until it is rebuilt.
    refreshRights();
    if (answer)
        answer(kMemberOrderAnswer);
    return true;
}

void MemberBusinessViewController::gobackWebview()
{
    if (webView()->canGoBack()) {
        webView()->goBack(platform::weakAction(weak_from_this(), &MemberBusinessViewController::goback));
        return;
    }
    goback();
}

void MemberBusinessViewController::goback()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
