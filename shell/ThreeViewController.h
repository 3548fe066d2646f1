#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// An empty screen of an earlier shell. Nothing opens it.
class ThreeViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<ThreeViewController> make() { return std::make_shared<ThreeViewController>(); }
    std::string className() const override { return "ThreeViewController"; }
};

}
