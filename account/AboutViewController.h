/*
 * Declares a screen that lays out its views in loadView and fills in the version text in
 * viewDidLoad.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// The about page: the product and the running version.
class AboutViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<AboutViewController> make();
    std::string className() const override { return "AboutViewController"; }

    // Null until loadView has run; the label's text stays empty until viewDidLoad.
    std::shared_ptr<platform::ui::Label> appVersionLabel() const { return m_appVersionLabel; }

    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<platform::ui::ImageView> m_logo;
    std::shared_ptr<platform::ui::Label> m_productLabel;
    std::shared_ptr<platform::ui::Label> m_appVersionLabel;
};

}
