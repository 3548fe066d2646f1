#pragma once

#include "account/NewPasswordViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// Registration, step 2: the password for the proved phone number, then the sign-in chain of the
// login screen, ending on the home screen; a failed sign-in closes the flow. While it lives the
// root chooser does not handle "KEY_RELOGIN".
class RegisterPasswordViewController : public NewPasswordViewController {
public:
    ~RegisterPasswordViewController() override;
    static std::shared_ptr<RegisterPasswordViewController> make();
    std::string className() const override { return "RegisterPasswordViewController"; }

    std::shared_ptr<platform::ui::ProgressHUD> loginHud() const { return m_hud; }

    void viewDidLoad() override;

private:
    void sendPassword(const std::string& password, const Failure& fail) override;
    void failAndClose(const std::optional<std::string>& title, const std::optional<std::string>& detail);
    void requestLogin();
    void requestRights();
    void requestParentRecord();
};

}
