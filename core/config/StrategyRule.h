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
    // Makes the page that "确定" of plan 2 opens, given its title and address.
    using RedirectScreenFactory = std::function<std::shared_ptr<platform::ui::ViewController>(const std::string& title,
                                                                                               const std::string& address)>;

    // True when the caller runs the action itself (no feature, or no strategy). Otherwise the
    // plan's alert is presented over `screen` (plans 0 and 2) or nothing happens (other plans).
    static bool apply(const std::optional<FeatureControl>& feature, const std::shared_ptr<platform::ui::ViewController>& screen,
                      Options options);
    static bool apply(const std::optional<FeatureControl>& feature, const std::shared_ptr<platform::ui::ViewController>& screen)
    {
        return apply(feature, screen, Options{});
    }

    static void setRedirectScreenFactory(RedirectScreenFactory);

    // Only http and https addresses are opened.
    static bool isOpenableAddress(const std::string& address);
};

}
