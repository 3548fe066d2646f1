#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

namespace vq {

// The navigation controller of every stack in the application: one light bar with dark grey
// titles, and below the root every pushed screen hides the tab bar and goes back with the
// image "nav_icon_back_default".
class MainNavigationViewController : public platform::ui::NavigationController {
public:
    // The title text attributes of the bars and bar items.
    struct TextAttributes {
        platform::Font font;
        platform::Color foregroundColor;
        double shadowBlurRadius = 0;
        platform::Color shadowColor = platform::Color::white();
        platform::Size shadowOffset{0, 0};
        int verticalGlyphForm = 0;
        double obliqueness = 0;
        double expansion = 0;
    };
    // The look of bars inside this class of navigation controller.
    struct BarAppearance {
        platform::Color barTintColor;
        TextAttributes titleTextAttributes;
    };

    MainNavigationViewController();
    static std::shared_ptr<MainNavigationViewController> make(std::shared_ptr<platform::ui::ViewController> root = {});
    std::string className() const override { return "MainNavigationViewController"; }

    // Sets the look once per process, on the first use of the class.
    static void initialize();
    static void setupNavigatioBarApperance();
    static void setupNavigationBarItemApperance();
    static TextAttributes fontAttribute();
    static const BarAppearance& barAppearance();

    // The screen on top decides the status-bar style.
    std::shared_ptr<platform::ui::ViewController> childViewControllerForStatusBarStyle() const override { return topViewController(); }

    void pushViewController(const std::shared_ptr<platform::ui::ViewController>&, bool animated) override;
    void popViewClick();
    void popRootView();

    void loadView() override;

private:
    static BarAppearance& appearance();
};

}
