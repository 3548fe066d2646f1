#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// An earlier container of the shell: shows a tab shell's view inside its own. Nothing opens it.
class MainViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<MainViewController> make();
    std::string className() const override { return "MainViewController"; }

    // Makes a shell and adds its view; the shell itself is not kept.
    void viewDidLoad() override;
};

}
