#pragma once

#include "core/config/RightControls.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// What a gated action does when the user triggers it: run, or show the feature's strategy.
class StrategyRule {
public:
    struct Options {
        // The style of "取消" on plan 2; EmptyCancel: a cancel-style button without a title.
        enum class CancelButton { CancelStyle, DefaultStyle, EmptyCancel };
        CancelButton cancelButton = CancelButton::CancelStyle;
        // Off: plan 2 shows the plain one-button alert and opens nothing.
        bool redirects = true;
    };
    // Opens an address as a page over `screen`, titled `title`: the step behind "确定" of plan 2.
    // The shell installs it at start-up; without it "确定" opens nothing.
    using PageOpener = std::function<void(platform::ui::ViewController& screen, const std::string& title,
                                          const std::string& address)>;

    // True when the caller runs the action itself (no feature, or no strategy). Otherwise the
    // plan's alert is presented over `screen` (plans 0 and 2) or nothing happens (other plans).
    static bool apply(const std::optional<FeatureControl>& feature, const std::shared_ptr<platform::ui::ViewController>& screen,
                      Options options);
    static bool apply(const std::optional<FeatureControl>& feature, const std::shared_ptr<platform::ui::ViewController>& screen)
    {
        return apply(feature, screen, Options{});
    }

    static void setPageOpener(PageOpener);

    // Only http and https addresses are opened.
    static bool isOpenableAddress(const std::string& address);
};

}
