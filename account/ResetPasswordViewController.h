#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// Password recovery, step 3: the new password, sent enciphered with the SMS step's token; a
// success closes the flow back to the login screen without signing in.
class ResetPasswordViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<ResetPasswordViewController> make();
    std::string className() const override { return "ResetPasswordViewController"; }

    const std::string& phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(std::string phone) { m_phoneNumber = std::move(phone); }
    const std::string& token() const { return m_token; }
    void setToken(std::string token) { m_token = std::move(token); }

    void nextButtonClick();

    std::shared_ptr<platform::ui::TextField> passwordNewTextField() const { return m_passwordNewTextField; }
    std::shared_ptr<platform::ui::TextField> confirmPasswordTextField() const { return m_confirmPasswordTextField; }
    std::shared_ptr<platform::ui::Button> nextButton() const { return m_nextButton; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::string m_phoneNumber;
    std::string m_token;
    std::shared_ptr<platform::ui::TextField> m_passwordNewTextField;
    std::shared_ptr<platform::ui::TextField> m_confirmPasswordTextField;
    std::shared_ptr<platform::ui::Button> m_nextButton;
};

}
