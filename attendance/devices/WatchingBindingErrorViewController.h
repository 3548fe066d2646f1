#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "kit/CustomButton.h"

#include <memory>
#include <string>

namespace vq {

// Why a binding failed, in the words of the server (or of the request engine), with the ways back:
// the bar item to the devices home, the button to the scanner.
class WatchingBindingErrorViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<WatchingBindingErrorViewController> make();
    std::string className() const override { return "WatchingBindingErrorViewController"; }

    const std::string& errorInfo() const { return m_errorInfo; }
    void setErrorInfo(std::string text) { m_errorInfo = std::move(text); }
    unsigned long deviceType() const { return m_deviceType; }
    void setDeviceType(unsigned long type) { m_deviceType = type; }

    // Back to the devices home (the second screen of the stack).
    void popClick();
    // Back to the scanner.
    void popViewController();

    const std::shared_ptr<CustomButton>& errorTipButton() const { return m_errorTipButton; }
    const std::shared_ptr<platform::ui::Button>& scanAgainButton() const { return m_scanAgainButton; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::string m_errorInfo;
    unsigned long m_deviceType = 0;
    std::shared_ptr<CustomButton> m_errorTipButton;
    std::shared_ptr<platform::ui::Button> m_scanAgainButton;
};

}
