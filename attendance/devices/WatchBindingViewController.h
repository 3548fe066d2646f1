#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// The introduction to binding a watch or a band: how to scan, and the way to the scanner. The
// initial screen of the storyboard "WatchBindingViewController".
class WatchBindingViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<WatchBindingViewController> make();
    // The storyboard's initial screen; the caller sets the type and pushes it.
    static std::shared_ptr<WatchBindingViewController> watchBinding();
    std::string className() const override { return "WatchBindingViewController"; }

    // 1 watch, 5 band.
    unsigned long deviceType() const { return m_deviceType; }
    void setDeviceType(unsigned long type) { m_deviceType = type; }

    // The segue to the scanner, which takes the type.
    void startScan();
    const std::shared_ptr<platform::ui::Button>& scanButton() const { return m_scanButton; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    unsigned long m_deviceType = 0;
    std::shared_ptr<platform::ui::Label> m_introduction;
    std::shared_ptr<platform::ui::Button> m_scanButton;
};

}
