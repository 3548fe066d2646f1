#include "account/ResetPasswordViewController.h"

#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "account/LoginBusiness.h"
#include "core/net/AuthenticationBusiness.h"
#include "platform/ui/NavigationController.h"
#include "ui/Hub.h"

namespace vq {

std::shared_ptr<ResetPasswordViewController> ResetPasswordViewController::make()
{
    return std::make_shared<ResetPasswordViewController>();
}

void ResetPasswordViewController::loadView()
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

void ResetPasswordViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_passwordNewTextField->setFrame(flowparts::rowFrame(bounds, 0));
    m_confirmPasswordTextField->setFrame(flowparts::rowFrame(bounds, 1));
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 2));
}

void ResetPasswordViewController::viewDidLoad()
{
    setTitle(kTextSetPasswordTitle);
    std::weak_ptr<ResetPasswordViewController> weak =
        std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(flowparts::closeItem([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->view()->endEditing(true);
        if (auto navigation = self->navigationController())
            navigation->dismiss(true);
    }));
    for (const auto& field : {m_passwordNewTextField, m_confirmPasswordTextField}) {
        std::weak_ptr<platform::ui::TextField> weakField = field;
        field->addTarget(platform::ui::Control::EditingChanged, [weak, weakField](platform::ui::Control&) {
            auto self = weak.lock();
            auto changed = weakField.lock();
            if (!self || !changed)
                return;
            codeinput::cutToLength(*changed, codeinput::kPasswordMaxLength);
            flowparts::setNextEnabled(*self->m_nextButton,
                !self->m_passwordNewTextField->text().empty() && !self->m_confirmPasswordTextField->text().empty());
        });
    }
    m_nextButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->nextButtonClick();
    });
    flowparts::setNextEnabled(*m_nextButton, false);
}

void ResetPasswordViewController::nextButtonClick()
{
    view()->endEditing(true);
    const std::string confirmation = m_confirmPasswordTextField->text();
    if (const auto refusal = codeinput::passwordRefusal(m_passwordNewTextField->text(), confirmation)) {
        Hub::showError(*refusal);
        return;
    }
    auto hud = Hub::showMessage(kTextSubmitting);
    std::weak_ptr<ResetPasswordViewController> weak =
        std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
    const auto fail = [hud](const std::optional<std::string>& text) { codeinput::showFailure(hud, std::nullopt, codeinput::failureText(text)); };
    AuthenticationBusiness::getSecretKeyFromServer(
        [weak, hud, confirmation, fail](const std::string&) {
            auto self = weak.lock();
            if (!self)
                return;
            ResetPassWordInterface interface;
            interface.init();
            interface.token = self->m_token;
            interface.phone = self->m_phoneNumber;
            interface.passwordNew = confirmation;
            LoginBusiness::resetPassWordFromServe(std::move(interface),
                [weak, hud](const RequestBaseResult&) {
                    if (hud)
                        hud->hide(true, codeinput::kFailureHideDelay);
                    if (auto reset = weak.lock())
                        if (auto navigation = reset->navigationController())
                            navigation->dismiss(true);
                },
                fail);
        },
        fail);
}

}
