/*
 * Declares the screen that takes the SMS code. The previous step creates it with make(), sets the
 * number and the token, and then shows it. The controls are created in loadView(), so their
 * accessors return null until the view has been loaded.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// Password recovery, step 2: the SMS code sent on request, checked by the server for a new token.
class MessageVerifyViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<MessageVerifyViewController> make();
    std::string className() const override { return "MessageVerifyViewController"; }

    const std::string& phoneNumber() const { return m_phoneNumber; }
    // Has to be called before the view loads, since viewDidLoad() writes the masked number only
    // once.
    void setPhoneNumber(std::string phone) { m_phoneNumber = std::move(phone); }
    const std::string& token() const { return m_token; }
    // Read when a code is requested, not at loading. The check of the code does not send it.
    void setToken(std::string token) { m_token = std::move(token); }

    // Each call sends a new request; this method does not itself test whether the timer is still
    // running.
    void sendCodeTouched();
    void nextButtonClick();

    std::shared_ptr<platform::ui::Label> phoneLabel() const { return m_phoneLabel; }
    std::shared_ptr<platform::ui::Label> resendLabel() const { return m_resendLabel; }
    std::shared_ptr<platform::ui::TextField> messageVerifiedTextField() const { return m_messageVerifiedTextField; }
    std::shared_ptr<platform::ui::Button> nextButton() const { return m_nextButton; }

    // The number with its four characters from position 3 replaced by "****".
    static std::string maskedPhone(const std::string& phone);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::string m_phoneNumber;
    // Stays the token of the earlier step: the one returned by the code check goes straight to the
    // next screen and is not stored here.
    std::string m_token;
    std::shared_ptr<platform::ui::Label> m_phoneLabel;
    std::shared_ptr<platform::ui::Label> m_resendLabel;
    std::shared_ptr<platform::ui::TextField> m_messageVerifiedTextField;
    std::shared_ptr<platform::ui::Button> m_nextButton;
};

}
