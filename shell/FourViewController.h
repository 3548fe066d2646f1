#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// An empty screen of an earlier shell. Nothing opens it.
class FourViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<FourViewController> make() { return std::make_shared<FourViewController>(); }
    std::string className() const override { return "FourViewController"; }
};

}
