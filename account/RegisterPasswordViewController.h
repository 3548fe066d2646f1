#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {


// Registration, step 2: the password for the proved phone number, then the sign-in chain of the
// login screen, ending on the home screen; a failed sign-in closes the flow. While it lives the
// root chooser does not handle "KEY_RELOGIN".
class RegisterPasswordViewController : public platform::ui::ViewController {
public:
    ~RegisterPasswordViewController() override;
    static std::shared_ptr<RegisterPasswordViewController> make();
    std::string className() const override { return "RegisterPasswordViewController"; }

    const std::string& phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(std::string phone) { m_phoneNumber = std::move(phone); }
    const std::string& token() const { return m_token; }
    void setToken(std::string token) { m_token = std::move(token); }

    void nextButtonClick();

    std::shared_ptr<platform::ui::TextField> passwordNewTextField() const { return m_passwordNewTextField; }
    std::shared_ptr<platform::ui::TextField> confirmPasswordTextField() const { return m_confirmPasswordTextField; }
    std::shared_ptr<platform::ui::Button> nextButton() const { return m_nextButton; }
    std::shared_ptr<platform::ui::ProgressHUD> loginHud() const { return m_loginHud; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void applyNextRule();
    void closeFlow();
    void failAndClose(const std::optional<std::string>& title, const std::optional<std::string>& detail);
    void requestLogin();
    void requestRights();
    void requestParentRecord();

    std::string m_phoneNumber;
    std::string m_token;
    std::shared_ptr<platform::ui::ProgressHUD> m_loginHud;
    std::shared_ptr<platform::ui::TextField> m_passwordNewTextField;
    std::shared_ptr<platform::ui::TextField> m_confirmPasswordTextField;
    std::shared_ptr<platform::ui::Button> m_nextButton;
};

}
