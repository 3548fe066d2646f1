/*
 * Runs the SMS step of password recovery. A tap on the resend label asks the server for a code,
 * using the phone number and the token handed in by the setters. A tap on the next button sends
 * the typed code with the same number, and a successful check pushes the password reset screen
 * with the number and the token from that reply. Both setters therefore have to run before these
 * taps, and the number even before the view loads.
 */
#include "account/MessageVerifyViewController.h"

#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "account/LoginBusiness.h"
#include "account/ResetPasswordViewController.h"
#include "account/TimerHelper.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "kit/Hub.h"

namespace vq {

std::shared_ptr<MessageVerifyViewController> MessageVerifyViewController::make()
{
    return std::make_shared<MessageVerifyViewController>();
}

std::string MessageVerifyViewController::maskedPhone(const std::string& phone)
{
    // Below seven characters there are not enough to hide four after the first three, so the text
    // comes back unmasked. With exactly seven the tail is empty: "1234567" becomes "123****",
    // while "12345678901" becomes "123****8901".
    if (platform::utf16::length(phone) < 7)
        return phone;
    return platform::utf16::substring(phone, {0, 3}) + "****"
        + platform::utf16::substring(phone, {7, platform::utf16::length(phone) - 7});
}

void MessageVerifyViewController::loadView()
{
    auto root = flowparts::makeRoot();
    setView(root);
    m_phoneLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(15));
    m_phoneLabel->setTextColor(platform::Color::hex("#333333"));
    m_messageVerifiedTextField = flowparts::makeField(kTextSmsCodePlaceholder);
    m_resendLabel = flowparts::makeResendLabel();
    // Nothing is sent before the parent asks, so the label starts ready.
    flowparts::setResendTappable(*m_resendLabel, true);
    m_nextButton = flowparts::makeNextButton(kTextNext);
    // The element type is spelled out because labels, field and button have different pointer
    // types, from which a bare braced list could not be deduced.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_phoneLabel, m_messageVerifiedTextField, m_resendLabel, m_nextButton})
        root->addSubview(part);
}

void MessageVerifyViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_phoneLabel->setFrame(flowparts::rowFrame(bounds, 0));
    // The code field and the resend label share row 1, between the number above and the button
    // below.
    flowparts::layoutResendRow(bounds, 1, *m_messageVerifiedTextField, *m_resendLabel);
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 2));
}

void MessageVerifyViewController::viewDidLoad()
{
    setTitle(kTextSmsTitle);
    // The number is read once here; setting another one later changes the requests but not this
    // label.
    m_phoneLabel->setText(std::string(kTextSmsSentTo) + " " + maskedPhone(m_phoneNumber));
    // The handlers hold the screen weakly: the screen owns the controls and the controls own their
    // handlers, so a strong pointer would form a cycle and keep the screen alive.
    std::weak_ptr<MessageVerifyViewController> weak =
        std::static_pointer_cast<MessageVerifyViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(flowparts::closeItem([weak] {
        if (auto self = weak.lock())
            flowparts::closeFlow(*self);
    }));
    flowparts::onTap(m_resendLabel, platform::weakAction(weak, &MessageVerifyViewController::sendCodeTouched));
    m_messageVerifiedTextField->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) {
            // The text is cut first, so that the button's state follows what is really left in the
            // field.
            codeinput::cutCode(*self->m_messageVerifiedTextField);
            flowparts::setNextEnabled(*self->m_nextButton, !self->m_messageVerifiedTextField->text().empty());
        }
    });
    m_nextButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->nextButtonClick();
    });
}

void MessageVerifyViewController::sendCodeTouched()
{
    // The timer starts before the reply is known. A successful send leaves it running, and a
    // failure cancels it under the same key so that the parent need not wait it out.
    TimerHelper::startTimerWithKey(TimerHelper::kRegisterKey, m_resendLabel);
    MessageVerifiedInterface interface;
    interface.phone = m_phoneNumber;
    interface.token = m_token;
    interface.client_code = codeinput::clientCode();
    LoginBusiness::getPhoneMessageFromServe(interface, [](const RequestBaseResult&) {},
        [label = m_resendLabel](const std::optional<std::string>& text) {
            // The label is captured itself, not through the screen, so it is still valid if the
            // reply arrives after the screen has closed.
            TimerHelper::cancelTimerByKey(TimerHelper::kRegisterKey, label);
            Hub::showError(codeinput::failureText(text));
        });
}

void MessageVerifyViewController::nextButtonClick()
{
    view()->endEditing(true);
    auto hud = Hub::showMessage(kTextSubmitting);
    VerifyMessageInterface interface;
    interface.phone = m_phoneNumber;
    interface.sms_code = m_messageVerifiedTextField->text();
    std::weak_ptr<MessageVerifyViewController> weak =
        std::static_pointer_cast<MessageVerifyViewController>(shared_from_this());
    LoginBusiness::verifyMessageFromServe(interface,
        [weak, hud](const LoginBusiness::Token& token) {
            // The HUD is hidden before the screen is looked up, because it must go away even when
            // the screen no longer exists.
            if (hud)
                hud->hide(true, codeinput::kFailureHideDelay);
            auto self = weak.lock();
            if (!self)
                return;
            flowparts::pushStep<ResetPasswordViewController>(*self, self->m_phoneNumber, token.value_or("(null)"));
        },
        codeinput::failureInto(hud));
}

}
