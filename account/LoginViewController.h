#pragma once

#include "shell/LoginScreenFields.h"
#include "platform/foundation/NotificationCenter.h"
#include "core/session/LoginIdentityModel.h"
#include "core/session/ParentInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenKey.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// The sign-in screen: a mobile number and a password, then the after-login chain (user id, the
// user's database, the session, rights, configuration, the parent record, the session's set-up,
// the login date) that ends on the home screen. The initial screen of the storyboard
// "LoginViewController"; while it exists the root chooser does not handle "KEY_RELOGIN".
class LoginViewController : public platform::ui::ViewController,
                            public platform::ui::TextFieldDelegate,
                            public LoginScreenFields {
public:
    static constexpr long kPasswordFieldTag = 2;

    LoginViewController();
    ~LoginViewController() override;
    static std::shared_ptr<LoginViewController> make();
    std::string className() const override { return "LoginViewController"; }

    // The re-login handler sets the reason (2 to 4: signed in elsewhere, 5: class changed), the
    // child's name and the new class (LoginScreenFields) before the screen is shown.
    // Failed rights loads since the screen loaded.
    unsigned failTime() const { return m_failTime; }

    void loginBtnClick();
    void registerBtnClick();
    void lostPassWordBtnClick();

    // The screen's parts.
    std::shared_ptr<platform::ui::TextField> phoneTextField() const { return m_phoneTextField; }
    std::shared_ptr<platform::ui::TextField> passwordTextField() const { return m_passwordTextField; }
    std::shared_ptr<platform::ui::Button> loginBtn() const { return m_loginBtn; }
    std::shared_ptr<platform::ui::View> loginView() const { return m_loginView; }
    // The login panel's top offset.
    double logViewConstraintY() const { return m_logViewConstraintY; }
    std::shared_ptr<platform::ui::ProgressHUD> loginHud() const { return m_loginHud; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesEnded(const platform::ui::Touch&) override;

    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField&, platform::Range, const std::string&) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override;

private:
    void textFieldDidChange();
    void fillPhoneFromArchive();
    void styleParts();
    void runEntryAnimation();
    bool isEditing() const;
    void showReloginExplanation();
    void keyboardWillShow(const platform::Notification&);
    void keyboardWillHide();
    double restingOffset() const;
    void presentFlow(platform::ui::ScreenKey key);

    // The after-login chain.
    void requestKey();
    void requestLogin();
    void takeIdentity(const LoginIdentityModel& identity);
    void requestRights();
    void rightsFailed();
    void requestConfiguration();
    void requestParentRecord();
    void startSession(const ParentInfoModel& parentRecord);

    unsigned m_failTime = 0;
    double m_logViewConstraintY = 0;
    std::shared_ptr<platform::ui::ProgressHUD> m_loginHud;
    std::shared_ptr<platform::ui::TextField> m_phoneTextField;
    std::shared_ptr<platform::ui::TextField> m_passwordTextField;
    std::shared_ptr<platform::ui::Button> m_loginBtn;
    std::shared_ptr<platform::ui::Button> m_registerBtn;
    std::shared_ptr<platform::ui::Button> m_lostPsswordBtn;
    std::shared_ptr<platform::ui::View> m_loginView;
};

}
