#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// The launch screen: shows the launch image while the configuration is fetched, then starts the
// outside services and hands over to the root chooser.
class TransferViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<TransferViewController> make();
    std::string className() const override { return "TransferViewController"; }

    void viewDidLoad() override;
};

}
