/*
 * Decides whether a gated action runs or an alert takes its place. apply reads the feature's plan,
 * builds the alert and presents it; confirming a redirect later calls the page opener installed
 * through setPageOpener. The opener is process-wide state behind a guard, so it can be installed
 * separately from the alerts that use it.
 */
#include "core/config/StrategyRule.h"

#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/Guarded.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/AlertController.h"

namespace vq {

namespace {

constexpr const char* kRedirectTitle = "演示";
constexpr int kPlanNotice = 0;
constexpr int kPlanRedirect = 2;

platform::Guarded<StrategyRule::PageOpener>& pageOpener()
{
    static platform::Guarded<StrategyRule::PageOpener> open;
    return open;
}

void openRedirect(const std::weak_ptr<platform::ui::ViewController>& weakScreen, const std::string& address)
{
    // The alert may outlive its screen, so the screen is looked up again at the tap. Reachability
    // is also checked then, not when the alert was built.
    auto screen = weakScreen.lock();
    if (!screen || !networkIsReachable() || !StrategyRule::isOpenableAddress(address))
        return;
    const StrategyRule::PageOpener open = pageOpener().get();
    if (open)
        open(*screen, kRedirectTitle, address);
}

std::shared_ptr<platform::ui::AlertAction> cancelAction(StrategyRule::Options::CancelButton kind)
{
    using Style = platform::ui::AlertAction::Style;
    switch (kind) {
    case StrategyRule::Options::CancelButton::DefaultStyle:
        return platform::ui::AlertAction::make(kCancelTitle, Style::Default);
    case StrategyRule::Options::CancelButton::EmptyCancel:
        return platform::ui::AlertAction::make("", Style::Cancel);
    case StrategyRule::Options::CancelButton::CancelStyle:
        break;
    }
    return platform::ui::AlertAction::make(kCancelTitle, Style::Cancel);
}

}

bool StrategyRule::apply(const std::optional<FeatureControl>& feature, const std::shared_ptr<platform::ui::ViewController>& screen,
                         Options options)
{
    // Nothing restricts the action, so the caller runs it.
    if (!feature || !feature->strategy)
        return true;
    const auto& strategy = *feature->strategy;
    const auto plan = leadingInteger(strategy.plan.value_or(""));
    // Plan 1 or 3, for example, shows no alert, and the caller still must not run the action.
    if (plan != kPlanNotice && plan != kPlanRedirect)
        return false;
    if (!screen)
        return false;

    auto alert = platform::ui::AlertController::make(std::string(), strategy.prompt);
    // With redirects off, plan 2 falls to the branch below and looks like plan 0.
    if (plan == kPlanRedirect && options.redirects) {
        alert->addAction(cancelAction(options.cancelButton));
        // A weak capture keeps the alert's action from holding the screen alive.
        const std::weak_ptr<platform::ui::ViewController> weakScreen = screen;
        const std::string address = strategy.redirect_to.value_or("");
        alert->addAction(platform::ui::AlertAction::make(kConfirmTitle, platform::ui::AlertAction::Style::Default,
            [weakScreen, address](platform::ui::AlertAction&) { openRedirect(weakScreen, address); }));
    } else {
        alert->addAction(platform::ui::AlertAction::make(kConfirmTitle));
    }
    screen->present(alert, true);
    // Returned as soon as the alert is presented, without waiting for the user's choice.
    return false;
}

void StrategyRule::setPageOpener(PageOpener open)
{
    pageOpener().set(std::move(open));
}

bool StrategyRule::isOpenableAddress(const std::string& address)
{
    return platform::isWebAddress(address);
}

}
