/*
 * Shows a device's web page and lets the parent unbind a watch or band. viewDidLoad() builds the
 * address from the device, the binding result and the session, and loadUrlString() shows an error
 * view if there is none. The bar buttons lead back through the web pages or out to the device
 * list. Unbinding runs from the alert through removeBinding() to the server, and on success
 * returns to the list.
 */
#include "attendance/devices/EquipmentBindingSuccessViewController.h"

#include "attendance/devices/DevicePageAddress.h"
#include "attendance/devices/DeviceTypes.h"
#include "attendance/devices/Keys.h"
#include "attendance/devices/MyEquipmentBusiness.h"
#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "shell/ShellNotices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/Hub.h"

namespace vq {

std::shared_ptr<EquipmentBindingSuccessViewController> EquipmentBindingSuccessViewController::make()
{
    return std::make_shared<EquipmentBindingSuccessViewController>();
}

// The device's own type comes first, then the binding result's, and 0 if neither is set. The
// address prefers the opposite order, so with both present, type and address may come from
// different sources.
long EquipmentBindingSuccessViewController::deviceType() const
{
    if (m_device && m_device->type)
        return deviceTypeOf(m_device->type);
    return m_bindingResultmodel ? deviceTypeOf(m_bindingResultmodel->device_type) : 0;
}

void EquipmentBindingSuccessViewController::viewDidLoad()
{
    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto child = session.currentChildInfo();
    DevicePageInputs inputs;
    inputs.bindingResult = m_bindingResultmodel;
    inputs.device = m_device;
    inputs.type = deviceType();
    inputs.accessToken = session.access_token();
    inputs.currentUserId = session.current_user_id();
    // Without a current child these fields stay unset, and the address carries empty values for
    // those its type needs.
    if (child) {
        inputs.childId = child->user_id;
        inputs.childName = child->user_display_name;
        inputs.className = child->class_name;
    }
    // Set ahead of the base viewDidLoad(), so whatever the base does there already finds the
    // address. A missing address becomes an empty text, which loadUrlString() tests for.
    setUrlString(devicePageAddress(inputs).value_or(""));

    BaseWebViewController::viewDidLoad();

    // The buttons belong to this screen's own navigation item, so a strong reference in their
    // actions would form a cycle and keep the screen alive.
    std::weak_ptr<EquipmentBindingSuccessViewController> weak =
        std::static_pointer_cast<EquipmentBindingSuccessViewController>(shared_from_this());
    auto back = itemWithTitle(std::string(kTextBack), std::string(kImageBack), std::string(kImageBack), platform::weakAction(weak, &EquipmentBindingSuccessViewController::gobackWebView));
    auto close = itemWithTitle(std::string(kTextClose), std::string(), std::nullopt, platform::weakAction(weak, &EquipmentBindingSuccessViewController::goback));
    navigationItem().setLeftBarButtonItems({back, close});
}

void EquipmentBindingSuccessViewController::loadUrlString()
{
    if (urlString().empty()) {
        showErrorView();
        return;
    }
    BaseWebViewController::loadUrlString();
}

void EquipmentBindingSuccessViewController::viewWillAppear(bool animated)
{
    BaseWebViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageDevicePage);
    const long type = deviceType();
    // Unbinding is offered only on the first web page. A type that is neither watch nor band
    // leaves the right button as it was.
    if (webView()->canGoBack()) {
        navigationItem().setRightBarButtonItem(nullptr);
    } else if (type == kDeviceTypeWatch || type == kDeviceTypeBand) {
        std::weak_ptr<EquipmentBindingSuccessViewController> weak =
            std::static_pointer_cast<EquipmentBindingSuccessViewController>(shared_from_this());
        navigationItem().setRightBarButtonItem(itemWithTitle(std::string(kTextUnbind), std::nullopt, std::nullopt, platform::weakAction(weak, &EquipmentBindingSuccessViewController::showAlert)));
    }
}

void EquipmentBindingSuccessViewController::viewWillDisappear(bool animated)
{
    BaseWebViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageDevicePage);
}

void EquipmentBindingSuccessViewController::webViewDidFinishLoad(platform::ui::WebView& loaded)
{
    BaseWebViewController::webViewDidFinishLoad(loaded);
    // Deeper pages show their own title; the first page gets a fixed one for a video monitor and
    // otherwise keeps the title it has.
    if (webView()->canGoBack())
        setTitle(webView()->pageTitle());
    else if (deviceType() == kDeviceTypeVideoMonitor)
        setTitle(kTitleVideoMonitor);
}

// Leaves the screen only when the web view has no earlier page, unlike goback(), which leaves at
// once.
void EquipmentBindingSuccessViewController::gobackWebView()
{
    if (webView()->canGoBack())
        webView()->goBack(platform::weakAction(weak_from_this(), &EquipmentBindingSuccessViewController::backToDeviceList));
    else
        backToDeviceList();
}

void EquipmentBindingSuccessViewController::goback()
{
    backToDeviceList();
}

void EquipmentBindingSuccessViewController::backToDeviceList()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // A video monitor returns to the root screen and skips the tab bar notice below.
    if (deviceType() == kDeviceTypeVideoMonitor) {
        navigation->popToRootViewController(true);
        return;
    }
    const auto& stack = navigation->viewControllers();
    // Index 1 is the screen just above the root: with four screens on the stack, the two above it
    // are removed. A stack of one has nothing to go back to.
    if (stack.size() > 1)
        navigation->popToViewController(stack[1].get(), true);
    postTabBarRemoveSys();
}

void EquipmentBindingSuccessViewController::showAlert()
{
    auto alert = platform::ui::AlertController::make(std::string(kTextUnbindQuestion), std::nullopt);
    alert->addAction(platform::ui::AlertAction::make(kTextCancel, platform::ui::AlertAction::Style::Cancel));
    std::weak_ptr<EquipmentBindingSuccessViewController> weak =
        std::static_pointer_cast<EquipmentBindingSuccessViewController>(shared_from_this());
    // Only this action starts the unbinding; Cancel has no handler. The weak capture means that
    // confirming after the screen has gone does nothing.
    alert->addAction(platform::ui::AlertAction::make(kTextOk, platform::ui::AlertAction::Style::Default,
        [weak](platform::ui::AlertAction&) {
            if (auto self = weak.lock())
                self->removeBinding();
        }));
    present(alert, true);
}

void EquipmentBindingSuccessViewController::removeBinding()
{
    // Checked first, so that without a network the parent gets the alert and no request is made.
    if (!networkIsReachable()) {
        showNoNetworkAlert();
        return;
    }
    MyEquipmentUnbindingInterface interface;
    interface.init();
    // Copied after init(), so that an id filled in there reaches both fields.
    interface.student_id = interface.user_id;
    // The same choice as in deviceType(); a change to one has to be made in the other too.
    const long type = (m_device && m_device->type) ? deviceTypeOf(m_device->type)
                                                  : (m_bindingResultmodel ? deviceTypeOf(m_bindingResultmodel->device_type) : 0);
    interface.type = deviceTypeText(type);

    // The unbinding is the parent's own act: its failure is said even when the screen has gone
    // (over the key window then); only going back to the list is the screen's step.
    std::weak_ptr<EquipmentBindingSuccessViewController> weak =
        std::static_pointer_cast<EquipmentBindingSuccessViewController>(shared_from_this());
    MyEquipmentBusiness::removeMyEquipmentFromServerWithInterface(interface,
        [weak](const RequestBaseResult&) {
            // Locking gives a strong reference for the whole callback, so the view still exists
            // for the notice after the screen is popped. If the screen has already gone, success
            // is not announced.
            auto self = weak.lock();
            if (!self)
                return;
            self->backToDeviceList();
            Hub::showSuccess(kTextUnbound, self->view());
        },
        [weak](const std::optional<std::string>&) {
            const auto self = weak.lock();
            Hub::showError(kTextUnbindFailed, self ? self->view() : nullptr);
        });
}

}
