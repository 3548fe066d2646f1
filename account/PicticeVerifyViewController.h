/*
 * Declares the form that collects a phone number and a picture code and carries the resulting
 * token to the SMS step. loadView creates the views and viewDidLoad wires them, so the view
 * accessors return null until loadView has run. nextButtonClick starts the submission and
 * checkPhone continues it.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// Password recovery, step 1: the picture code, then the phone number checked; the root of the
// modal recovery flow.
class PicticeVerifyViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<PicticeVerifyViewController> make();
    std::string className() const override { return "PicticeVerifyViewController"; }

    // The picture check's token.
    const std::string& token() const { return m_token; }

    void nextButtonClick();
    void loadPicture();

    std::shared_ptr<platform::ui::TextField> phoneTextField() const { return m_phoneTextField; }
    std::shared_ptr<platform::ui::TextField> verifyTextField() const { return m_verifyTextField; }
    std::shared_ptr<platform::ui::ImageView> picticeVerifyImageView() const { return m_picticeVerifyImageView; }
    std::shared_ptr<platform::ui::Label> reloadLabel() const { return m_reloadLabel; }
    std::shared_ptr<platform::ui::Button> nextButton() const { return m_nextButton; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Second request of a submission, called from the picture check's success once m_token is set;
    // it takes over the hud that the first request showed.
    void checkPhone(const std::string& phone, const std::shared_ptr<platform::ui::ProgressHUD>& hud);

    // Empty until a picture check succeeds; a later success overwrites it.
    std::string m_token;
    std::shared_ptr<platform::ui::TextField> m_phoneTextField;
    std::shared_ptr<platform::ui::TextField> m_verifyTextField;
    std::shared_ptr<platform::ui::ImageView> m_picticeVerifyImageView;
    std::shared_ptr<platform::ui::Label> m_reloadLabel;
    std::shared_ptr<platform::ui::Button> m_nextButton;
};

}
