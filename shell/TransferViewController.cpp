#include "shell/TransferViewController.h"

#include "core/config/RightManagement.h"
#include "core/net/CommonBusiness.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/graphics/Color.h"
#include "shell/AppDelegate.h"
#include "shell/ChooseViewController.h"
#include "shell/LaunchImageView.h"

namespace vq {

namespace {

// After a successful configuration the device list is refreshed first; either answer goes on.
// Without a session there is no list to fetch: the server would refuse the request as a session
// ended elsewhere, and a first launch would open on that alert instead of the guide.
void requestDevicesThenChoose()
{
    const auto token = ParentInfoCenter::sharedParentInfoCenter().access_token();
    if (!token || token->empty()) {
        ChooseViewController::chooseViewController();
        return;
    }
    CommonBusiness::getMyEquipmentFromServer(
        [](const std::vector<MyEquipmentResult>&) { ChooseViewController::chooseViewController(); },
        [](const std::optional<std::string>&) { ChooseViewController::chooseViewController(); });
}

}

std::shared_ptr<TransferViewController> TransferViewController::make()
{
    return std::make_shared<TransferViewController>();
}

void TransferViewController::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(platform::Color::white());
    root->addSubview(LaunchImageView::make(root->frame(), "transfer"));

    RightManagement::sharedRightManagement().readRightsConfig();

    std::weak_ptr<TransferViewController> weak =
        std::static_pointer_cast<TransferViewController>(shared_from_this());
    CommonBusiness::getConfigInfoFromServer(
        [weak](const ConfigInfoResult&) {
            if (auto self = weak.lock())
                self->configThirdparty();
            requestDevicesThenChoose();
        },
        [weak](const std::optional<std::string>&) {
            if (auto self = weak.lock())
                self->configThirdparty();
            ChooseViewController::chooseViewController();
        });
}

void TransferViewController::configThirdparty()
{
    auto delegate = AppDelegate::shared();
    if (!delegate)
        return;
    delegate->updateVersion();
    delegate->configUMeng();
    delegate->configBugtags();
    delegate->configGeTui();
    delegate->registerGrowingio();
}

}
