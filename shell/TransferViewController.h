#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace vq {

// The launch screen: shows the launch image while the configuration is fetched, then starts the
// outside services, fetches the device list after a successful configuration and hands over to
// the root chooser. No timer: it waits for the request engine's own time-out.
class TransferViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<TransferViewController> make();
    std::string className() const override { return "TransferViewController"; }

    void viewDidLoad() override;
    // Version check, page analytics, issue reporter, push client, link analytics, in that order.
    void configThirdparty();
};

}
