#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// The three guide pages shown once per new build; the last page's button goes on to the root
// choice.
class GuideViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<GuideViewController> make();
    std::string className() const override { return "GuideViewController"; }

    void viewDidLoad() override;
};

}
