#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// The new password and its confirmation for a phone number proved by SMS: the registration and
// recovery steps share the screen, its checks and the enciphering key's fetch; each sends the
// password its own way.
class NewPasswordViewController : public platform::ui::ViewController {
public:
    using Failure = std::function<void(const std::optional<std::string>& text)>;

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

protected:
    // Runs once the key is fetched; `fail` turns the submitting overlay into the error.
    virtual void sendPassword(const std::string& password, const Failure& fail) = 0;

    std::shared_ptr<platform::ui::ProgressHUD> m_hud;

private:
    void applyNextRule();

    std::string m_phoneNumber;
    std::string m_token;
    std::shared_ptr<platform::ui::TextField> m_passwordNewTextField;
    std::shared_ptr<platform::ui::TextField> m_confirmPasswordTextField;
    std::shared_ptr<platform::ui::Button> m_nextButton;
};

}
