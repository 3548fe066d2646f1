/*
 * Declares the registration form and the state behind its two enabling rules. The rules read the
 * text fields, the checkbox flag and the countdown, so a handler that changes one of these must
 * rerun the rule that reads it. loadView must have created the views before viewDidLoad or the
 * rules touch them.
 */
#pragma once

#include "account/TimerHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// Registration, step 1: the phone number proved by the picture code and an SMS code; the
// server's token then opens step 2. The root of the modal registration flow.
class RegisterMessageViewController : public platform::ui::ViewController {
public:
    // Use this rather than the constructor: the callbacks rely on shared_from_this, which needs a
    // shared_ptr owner.
    static std::shared_ptr<RegisterMessageViewController> make();
    std::string className() const override { return "RegisterMessageViewController"; }

    bool isCheckBox() const { return m_isCheckBox; }

    void nextButtonClick();
    void checkBoxBtnClick();
    void agreeBtnClick();
    void loginNow();
    void sendCodeTouched();
    void loadPicture();

    std::shared_ptr<platform::ui::TextField> phoneTextField() const { return m_phoneTextField; }
    std::shared_ptr<platform::ui::TextField> verifyTextField() const { return m_verifyTextField; }
    std::shared_ptr<platform::ui::TextField> messageVerifiedTextField() const { return m_messageVerifiedTextField; }
    std::shared_ptr<platform::ui::ImageView> picticeVerifyImageView() const { return m_picticeVerifyImageView; }
    std::shared_ptr<platform::ui::Label> reloadLabel() const { return m_reloadLabel; }
    std::shared_ptr<platform::ui::Label> resendLabel() const { return m_resendLabel; }
    std::shared_ptr<platform::ui::Button> nextButton() const { return m_nextButton; }
    std::shared_ptr<platform::ui::Button> checkBoxBtn() const { return m_checkBoxBtn; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Makes the resend label tappable when phone and picture code are filled and no countdown
    // runs.
    void applyResendRule();
    // Enables Next when phone, picture code and SMS code are filled and the box is ticked.
    void applyNextRule();
    void closeFlow();
    bool countdownRuns() const;

    bool m_isCheckBox = true;
    // Set by sendCodeTouched and reset when its request fails; countdownRuns treats null as not
    // running.
    TimerHelper::Timer m_countdown;
    std::shared_ptr<platform::ui::TextField> m_phoneTextField;
    std::shared_ptr<platform::ui::TextField> m_verifyTextField;
    std::shared_ptr<platform::ui::ImageView> m_picticeVerifyImageView;
    std::shared_ptr<platform::ui::Label> m_reloadLabel;
    std::shared_ptr<platform::ui::TextField> m_messageVerifiedTextField;
    std::shared_ptr<platform::ui::Label> m_resendLabel;
    std::shared_ptr<platform::ui::Button> m_checkBoxBtn;
    std::shared_ptr<platform::ui::Label> m_agreeLabel;
    std::shared_ptr<platform::ui::Button> m_agreeBtn;
    std::shared_ptr<platform::ui::Button> m_nextButton;
    std::shared_ptr<platform::ui::Button> m_loginNowBtn;
};

}
