#include "account/RegisterPasswordViewController.h"

#include "account/AfterLoginSteps.h"
#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "account/LoginBusiness.h"
#include "core/app/ChooseViewController.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/CommonBusiness.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "ui/Hub.h"

namespace vq {

namespace {

constexpr double kSessionHideDelay = 0.25;

}

RegisterPasswordViewController::~RegisterPasswordViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    ChooseViewController::startObserverForRelogin();
}

std::shared_ptr<RegisterPasswordViewController> RegisterPasswordViewController::make()
{
    return std::make_shared<RegisterPasswordViewController>();
}

void RegisterPasswordViewController::loadView()
{
    auto root = flowparts::makeRoot();
    setView(root);
    m_passwordNewTextField = flowparts::makeField(kTextNewPasswordPlaceholder, true);
    m_confirmPasswordTextField = flowparts::makeField(kTextConfirmPasswordPlaceholder, true);
    m_nextButton = flowparts::makeNextButton(kTextDone);
    root->addSubview(m_passwordNewTextField);
    root->addSubview(m_confirmPasswordTextField);
    root->addSubview(m_nextButton);
}

void RegisterPasswordViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_passwordNewTextField->setFrame(flowparts::rowFrame(bounds, 0));
    m_confirmPasswordTextField->setFrame(flowparts::rowFrame(bounds, 1));
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 2));
}

void RegisterPasswordViewController::viewDidLoad()
{
    setTitle(kTextSetPasswordTitle);
    flowparts::setNextEnabled(*m_nextButton, false);
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    for (const auto& field : {m_passwordNewTextField, m_confirmPasswordTextField}) {
        std::weak_ptr<platform::ui::TextField> weakField = field;
        field->addTarget(platform::ui::Control::EditingChanged, [weak, weakField](platform::ui::Control&) {
            auto self = weak.lock();
            auto changed = weakField.lock();
            if (!self || !changed)
                return;
            codeinput::cutToLength(*changed, codeinput::kPasswordMaxLength);
            self->applyNextRule();
        });
    }
    m_nextButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->nextButtonClick();
    });
    navigationItem().setLeftBarButtonItem(flowparts::closeItem([weak] {
        if (auto self = weak.lock())
            self->closeFlow();
    }));
    ChooseViewController::stopObserverForRelogin();
}

void RegisterPasswordViewController::applyNextRule()
{
    flowparts::setNextEnabled(*m_nextButton,
        !m_passwordNewTextField->text().empty() && !m_confirmPasswordTextField->text().empty());
}

void RegisterPasswordViewController::closeFlow()
{
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->dismiss(true);
}

void RegisterPasswordViewController::failAndClose(const std::optional<std::string>& title,
                                                  const std::optional<std::string>& detail)
{
    codeinput::showFailure(m_loginHud, title, detail);
    if (auto navigation = navigationController())
        navigation->dismiss(true);
}

void RegisterPasswordViewController::nextButtonClick()
{
    view()->endEditing(true);
    const std::string password = m_passwordNewTextField->text();
    const std::string confirmation = m_confirmPasswordTextField->text();
    if (const auto refusal = codeinput::passwordRefusal(password, confirmation)) {
        Hub::showError(*refusal);
        return;
    }
    m_loginHud = Hub::showMessage(kTextSubmitting);
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    auto hud = m_loginHud;
    const auto fail = [hud](const std::optional<std::string>& text) { codeinput::showFailure(hud, std::nullopt, codeinput::failureText(text)); };
    AuthenticationBusiness::getSecretKeyFromServer(
        [weak, confirmation, fail](const std::string&) {
            auto self = weak.lock();
            if (!self)
                return;
            RegisterPasswordInterface interface;
            interface.init();
            interface.token = self->m_token;
            interface.phone = self->m_phoneNumber;
            interface.password = confirmation;
            LoginBusiness::registerPasswordFromServe(std::move(interface),
                [weak](const RequestBaseResult&) {
                    if (auto registered = weak.lock())
                        registered->requestLogin();
                },
                fail);
        },
        fail);
}

// The login screen's chain from its login step; any failure closes the flow, since the account exists.
void RegisterPasswordViewController::requestLogin()
{
    LoginInterface interface;
    interface.init();
    interface.username = m_phoneNumber;
    interface.password = m_confirmPasswordTextField->text();
    std::weak_ptr<RegisterPasswordViewController> weak =
        std::static_pointer_cast<RegisterPasswordViewController>(shared_from_this());
    LoginBusiness::login(std::move(interface),
        [weak](const LoginIdentityModel& identity) {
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
    CommonBusiness::getRMConfigFromServer(
        [weak](RightManagement&) {
            const auto next = [weak] {
                platform::dispatch::mainQueue().async([weak] {
                    if (auto self = weak.lock())
                        self->requestParentRecord();
                });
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
    const auto failed = [weak](const std::optional<std::string>& text) {
        afterlogin::dropIdentity();
        if (auto self = weak.lock())
            self->failAndClose(text && !text->empty() ? *text : std::string(kTextSignInFault), std::nullopt);
    };
    LoginBusiness::getParentInfo(interface,
        [weak, failed](const std::optional<ParentInfoModel>& record) {
            auto self = weak.lock();
            if (!record || !self) {
                failed(std::nullopt);
                return;
            }
            if (self->m_loginHud)
                self->m_loginHud->hide(true, kSessionHideDelay);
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
