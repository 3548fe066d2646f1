/*
 * Covers the launch with a full-size image while the configuration is requested, then moves on to
 * the root chooser. Success starts the outside services, refreshes the device list and then
 * chooses; failure starts the services and chooses directly. Each path ends in the chooser, so a
 * failed request does not leave the user on this screen.
 */
#include "core/app/TransferViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/ChooseViewController.h"
#include "core/app/LaunchImages.h"
#include "core/config/CommonBusiness.h"
#include "core/config/RightManagement.h"
#include "platform/graphics/Color.h"
#include "platform/ui/ImageView.h"

namespace vq {

namespace {

// After a successful configuration the device list is refreshed first; either answer goes on.
void requestDevicesThenChoose()
{
    // The device list itself is not used here; the request only has to finish, with either result,
    // before the root is chosen.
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
    auto image = platform::ui::ImageView::make(root->frame());
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setImage(launchImageNamed("transfer"));
    root->addSubview(image);

    RightManagement::sharedRightManagement().readRightsConfig();

    // Taking this pointer needs an existing shared owner, which make() provides.
    std::weak_ptr<TransferViewController> weak =
        std::static_pointer_cast<TransferViewController>(shared_from_this());
    CommonBusiness::getConfigInfoFromServer(
        [weak](const platform::Json&) {
            if (auto self = weak.lock())
                self->configThirdparty();
            // Stands outside the check on the screen, so the launch goes on even if the screen has
            // been released by the time the answer arrives.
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
    // Without an app delegate no service is started, but the callers still go on to the chooser.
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
