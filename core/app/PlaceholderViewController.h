#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// A plain screen that stands in for a screen not built yet: it carries the real screen's name as
// its class name and shows that name in its middle.
class PlaceholderViewController : public platform::ui::ViewController {
public:
    explicit PlaceholderViewController(std::string screenName);
    static std::shared_ptr<PlaceholderViewController> make(std::string screenName);
    std::string className() const override { return m_screenName; }

    void loadView() override;

private:
    std::string m_screenName;
};

}
