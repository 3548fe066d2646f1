#pragma once

#include "platform/ui/TabBarController.h"

#include <memory>
#include <string>

namespace vq {

// The home of a signed-in parent: four tabs (class circle, contacts, discover, mine), each in its
// own navigation controller.
class TabBarViewController : public platform::ui::TabBarController {
public:
    TabBarViewController();
    ~TabBarViewController() override;
    // A shell with its four tabs, tab 0 selected.
    static std::shared_ptr<TabBarViewController> make();
    std::string className() const override { return "TabBarViewController"; }

    void addChildViewControllers();
    void addChildViewController(const std::shared_ptr<platform::ui::ViewController>& screen, const std::string& title,
                                const std::string& normalImg, const std::string& selectedImg);
};

}
