/*
 * Runs a password entry screen: two fields, a button that stays disabled until both have text, and
 * a submit step. Submitting checks the input, shows an overlay, fetches a key from the server and
 * then hands the password to the subclass through sendPassword. One failure callback serves both
 * the fetch and the subclass, so an error at either stage ends in the same overlay.
 */
#include "account/NewPasswordViewController.h"

#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "core/net/AuthenticationBusiness.h"
#include "kit/Hub.h"

namespace vq {

void NewPasswordViewController::loadView()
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

void NewPasswordViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_passwordNewTextField->setFrame(flowparts::rowFrame(bounds, 0));
    m_confirmPasswordTextField->setFrame(flowparts::rowFrame(bounds, 1));
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 2));
}

void NewPasswordViewController::viewDidLoad()
{
    setTitle(kTextSetPasswordTitle);
    // Both fields start empty, so the button has to start disabled; applyNextRule runs only after
    // an edit.
    flowparts::setNextEnabled(*m_nextButton, false);
    std::weak_ptr<NewPasswordViewController> weak =
        std::static_pointer_cast<NewPasswordViewController>(shared_from_this());
    for (const auto& field : {m_passwordNewTextField, m_confirmPasswordTextField}) {
        // The field keeps this handler, so a strong pointer to the field inside it would keep the
        // field alive for good.
        std::weak_ptr<platform::ui::TextField> weakField = field;
        field->addTarget(platform::ui::Control::EditingChanged, [weak, weakField](platform::ui::Control&) {
            auto self = weak.lock();
            auto changed = weakField.lock();
            if (!self || !changed)
                return;
            // The text is cut before the rule runs, so the button is judged on what the field
            // really holds.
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
            flowparts::closeFlow(*self);
    }));
}

void NewPasswordViewController::applyNextRule()
{
    flowparts::setNextEnabled(*m_nextButton,
        !m_passwordNewTextField->text().empty() && !m_confirmPasswordTextField->text().empty());
}

void NewPasswordViewController::nextButtonClick()
{
    view()->endEditing(true);
    const std::string confirmation = m_confirmPasswordTextField->text();
    // A refusal ends the attempt before any overlay or request, and the user can correct the
    // fields and try again.
    if (const auto refusal = codeinput::passwordRefusal(m_passwordNewTextField->text(), confirmation)) {
        Hub::showError(*refusal);
        return;
    }
    m_hud = Hub::showMessage(kTextSubmitting);
    std::weak_ptr<NewPasswordViewController> weak =
        std::static_pointer_cast<NewPasswordViewController>(shared_from_this());
    // Made after m_hud is set, because the callback is built from that overlay.
    const Failure fail = codeinput::failureInto(m_hud);
    AuthenticationBusiness::getSecretKeyFromServer(
        [weak, confirmation, fail](const std::string&) {
            // If the screen is gone when the key arrives, the password is not sent. The password
            // is a copy taken at the tap, so later edits do not change it.
            if (auto self = weak.lock())
                self->sendPassword(confirmation, fail);
        },
        fail);
}

}
