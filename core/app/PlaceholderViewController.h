#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// Stands under a screen name until the layer that builds the real screen registers it: a white
// page titled with the name, so a walk through the client shows where it would be.
class PlaceholderViewController : public platform::ui::ViewController {
public:
    explicit PlaceholderViewController(std::string screenName);
    static std::shared_ptr<PlaceholderViewController> make(std::string screenName);
    std::string className() const override { return m_screenName; }

    void viewDidLoad() override;

private:
    std::string m_screenName;
};

}
