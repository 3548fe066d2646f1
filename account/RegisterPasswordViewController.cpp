/*
 * Sends the new account's password, then signs the account in without the user typing it again.
 * The steps form a chain in which one success starts the next: sendPassword, requestLogin,
 * requestRights, requestParentRecord, then the session start and the home screen. A failure of the
 * first request goes to the caller's handler; from requestLogin on, failAndClose shows it and
 * dismisses the flow. The screen is held weakly between steps, so the chain stops once it is gone.
 */
#include "account/RegisterPasswordViewController.h"

#include "account/AfterLoginSteps.h"
#include "account/CodeInput.h"
#include "account/Keys.h"
#include "account/LoginBusiness.h"
#include "core/net/CommonBusiness.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "shell/ChooseViewController.h"

namespace vq {

namespace {

constexpr double kSessionHideDelay = 0.25;

}

// Counterpart of viewDidLoad: the root chooser takes up its relogin observer again when this
// screen goes, however the flow ended.
RegisterPasswordViewController::~RegisterPasswordViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    ChooseViewController::startObserverForRelogin();
}

std::shared_ptr<RegisterPasswordViewController> RegisterPasswordViewController::make()
{
    return std::make_shared<RegisterPasswordViewController>();
}

void RegisterPasswordViewController::viewDidLoad()
{
    NewPasswordViewController::viewDidLoad();
    ChooseViewController::stopObserverForRelogin();
}

void RegisterPasswordViewController::failAndClose(const std::optional<std::string>& title,
                                                  const std::optional<std::string>& detail)
{
    codeinput::showFailure(m_hud, title, detail);
    if (auto navigation = navigationController())
        navigation->dismiss(true);
}

void RegisterPasswordViewController::sendPassword(const std::string& password, const Failure& fail)
{
    RegisterPasswordInterface interface;
    interface.init();
    interface.token = token();
    interface.phone = phoneNumber();
    interface.password = password;
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    LoginBusiness::registerPasswordFromServe(std::move(interface),
        [weak](const RequestBaseResult&) {
            if (auto registered = weak.lock())
                registered->requestLogin();
        },
        fail);
}

// The login screen's chain from its login step; any failure closes the flow, since the account exists.
void RegisterPasswordViewController::requestLogin()
{
    LoginInterface interface;
    interface.init();
    interface.username = phoneNumber();
    // The password is read from the confirmation field, not passed on from sendPassword.
    interface.password = confirmPasswordTextField()->text();
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    LoginBusiness::login(std::move(interface),
        [weak](const LoginIdentityModel& identity) {
            // Taken before the next request goes out; requestParentRecord's failure path drops it
            // again.
            afterlogin::takeIdentity(identity);
            if (auto self = weak.lock())
                self->requestRights();
        },
        [weak](const std::optional<std::string>& text) {
            if (auto self = weak.lock())
                self->failAndClose(std::nullopt, codeinput::failureText(text));
        });
}

void RegisterPasswordViewController::requestRights()
{
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    // The rights are required: without them the flow closes. The config info fetched afterwards is
    // optional, so its success and its failure both run next, and a fault there does not cost the
    // user the sign-in.
    CommonBusiness::getRMConfigFromServer(
        [weak](RightManagement&) {
            const auto next = [weak] {
                // Queued on the main queue, so the last request starts from there whatever thread
                // the reply came on.
                platform::dispatch::mainQueue().async(platform::weakAction(weak, &RegisterPasswordViewController::requestParentRecord));
            };
            CommonBusiness::getConfigInfoFromServer([next](const ConfigInfoResult&) { next(); },
                                                    [next](const std::optional<std::string>&) { next(); });
        },
        [weak](const std::optional<std::string>&) {
            if (auto self = weak.lock())
                self->failAndClose(std::nullopt, std::string(kTextSignInFault));
        });
}

void RegisterPasswordViewController::requestParentRecord()
{
    LoginTeacherInfoInterface interface;
    interface.init();
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    // Shared by a failed request and a reply without a record. The identity is dropped before the
    // screen lookup, so a sign-in that fails here leaves none behind even with the screen gone. An
    // absent or empty text falls back to kTextSignInFault.
    const auto failed = [weak](const std::optional<std::string>& text) {
        afterlogin::dropIdentity();
        if (auto self = weak.lock())
            self->failAndClose(text && !text->empty() ? *text : std::string(kTextSignInFault), std::nullopt);
    };
    LoginBusiness::getParentInfo(interface,
        [weak, failed](const std::optional<ParentInfoModel>& record) {
            auto self = weak.lock();
            // A record that arrives after the screen has gone also counts as a failure, so no
            // session starts for it.
            if (!record || !self) {
                // An empty text, not none: GCC 12 misjudges a copy out of a disengaged optional.
                failed(std::string());
                return;
            }
            if (self->m_hud)
                self->m_hud->hide(true, kSessionHideDelay);
            // The session callback keeps the navigation controller, not the screen, and keeps it
            // weakly. While the flow is up, home opens from the dismissal's completion; with no
            // flow left it opens at once.
            std::weak_ptr<platform::ui::NavigationController> flow = self->navigationController();
            afterlogin::startSession(*record, [flow] {
                auto navigation = flow.lock();
                if (!navigation) {
                    ChooseViewController::homeViewController();
                    return;
                }
                navigation->dismiss(true, [] { ChooseViewController::homeViewController(); });
            });
        },
        failed);
}

}
