#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// An empty screen of an earlier shell. Nothing opens it.
class SecondViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<SecondViewController> make() { return std::make_shared<SecondViewController>(); }
    std::string className() const override { return "SecondViewController"; }
};

}
