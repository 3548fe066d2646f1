/*
 * Runs a phone number and a picture code through two server checks in a row, then opens the SMS
 * step. nextButtonClick checks the input and sends the picture code; its success stores the token
 * in m_token and calls checkPhone, whose success pushes MessageVerifyViewController with the phone
 * and that token. One hud spans both requests. The callbacks hold the screen weakly, so a reply to
 * a screen already gone neither touches it nor pushes anything.
 */
#include "account/PicticeVerifyViewController.h"

#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "account/PhoneCodeCheck.h"
#include "account/LoginBusiness.h"
#include "account/MessageVerifyViewController.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "kit/Hub.h"

namespace vq {

std::shared_ptr<PicticeVerifyViewController> PicticeVerifyViewController::make()
{
    return std::make_shared<PicticeVerifyViewController>();
}

void PicticeVerifyViewController::loadView()
{
    auto root = flowparts::makeRoot();
    setView(root);
    m_phoneTextField = flowparts::makePhoneField();
    m_verifyTextField = flowparts::makeField(kTextPictureCodePlaceholder);
    m_picticeVerifyImageView = flowparts::makePictureCodeView();
    m_reloadLabel = flowparts::makeReloadLabel();
    m_nextButton = flowparts::makeNextButton(kTextNext);
    // The element type is spelled out because the parts are pointers to different view classes;
    // each is converted to a View pointer, a common type that a bare braced list could not deduce.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_phoneTextField, m_verifyTextField, m_picticeVerifyImageView, m_reloadLabel, m_nextButton})
        root->addSubview(part);
}

void PicticeVerifyViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_phoneTextField->setFrame(flowparts::rowFrame(bounds, 0));
    flowparts::layoutPictureCodeRow(bounds, 1, *m_verifyTextField, *m_picticeVerifyImageView, *m_reloadLabel);
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 2));
}

void PicticeVerifyViewController::viewDidLoad()
{
    setTitle(kTextForgotTitle);
    // Callbacks stored in the screen's own views take this weak pointer; a strong one would make
    // the screen and its views keep each other alive.
    std::weak_ptr<PicticeVerifyViewController> weak =
        std::static_pointer_cast<PicticeVerifyViewController>(shared_from_this());
    const auto reload = platform::weakAction(weak, &PicticeVerifyViewController::loadPicture);
    flowparts::onPictureCodeTap(m_picticeVerifyImageView, m_reloadLabel, reload);
    navigationItem().setLeftBarButtonItem(flowparts::closeItem([weak] {
        if (auto self = weak.lock())
            flowparts::closeFlow(*self);
    }));
    // The flag tells which field was edited, so the cut applies to that one alone. It comes before
    // the emptiness test, so the button follows the text that is left: a phone with an empty code
    // keeps Next disabled.
    const auto changed = [weak](bool phone) {
        auto self = weak.lock();
        if (!self)
            return;
        if (phone)
            codeinput::cutPhone(*self->m_phoneTextField);
        else
            codeinput::cutCode(*self->m_verifyTextField);
        flowparts::setNextEnabled(*self->m_nextButton,
            !self->m_phoneTextField->text().empty() && !self->m_verifyTextField->text().empty());
    };
    m_phoneTextField->addTarget(platform::ui::Control::EditingChanged, [changed](platform::ui::Control&) { changed(true); });
    m_verifyTextField->addTarget(platform::ui::Control::EditingChanged, [changed](platform::ui::Control&) { changed(false); });
    m_nextButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->nextButtonClick();
    });
    // No edit event has come yet to run the rule above, so the start state is set by hand.
    flowparts::setNextEnabled(*m_nextButton, false);
    loadPicture();
}

void PicticeVerifyViewController::loadPicture()
{
    codeinput::loadPictureCode(m_picticeVerifyImageView, m_reloadLabel);
}

void PicticeVerifyViewController::nextButtonClick()
{
    view()->endEditing(true);
    if (!codeinput::acceptPhoneAndPictureCode(*m_phoneTextField, m_verifyTextField->text()))
        return;
    // Read after the check, which trims the field, and captured by value, so later typing cannot
    // change the number that checkPhone sends and the SMS step gets.
    const std::string phone = m_phoneTextField->text();
    auto hud = Hub::showMessage(kTextSubmitting);
    FindPasswordInterface interface;
    interface.client_code = codeinput::clientCode();
    interface.pic_code = m_verifyTextField->text();
    std::weak_ptr<PicticeVerifyViewController> weak =
        std::static_pointer_cast<PicticeVerifyViewController>(shared_from_this());
    LoginBusiness::verifyPicticeVerifiedFromServe(interface,
        [weak, hud, phone](const LoginBusiness::Token& token) {
            if (auto self = weak.lock()) {
                self->m_token = token.value_or("(null)");
                // The hud goes along unhidden, since the second request is part of the same
                // submission.
                self->checkPhone(phone, hud);
            }
        },
        codeinput::failureInto(hud));
}

void PicticeVerifyViewController::checkPhone(const std::string& phone, const std::shared_ptr<platform::ui::ProgressHUD>& hud)
{
    VerifyPhoneInterface interface;
    interface.init();
    interface.phone = phone;
    std::weak_ptr<PicticeVerifyViewController> weak =
        std::static_pointer_cast<PicticeVerifyViewController>(shared_from_this());
    LoginBusiness::verifyPhoneFromServe(interface,
        [weak, hud, phone](const RequestBaseResult&) {
            // Hidden before the screen is looked up, so the hud goes away even when the screen is
            // already gone.
            if (hud)
                hud->hide(true, codeinput::kFailureHideDelay);
            auto self = weak.lock();
            if (!self)
                return;
            flowparts::pushStep<MessageVerifyViewController>(*self, phone, self->m_token);
        },
        codeinput::failureInto(hud));
}

}
