#include "core/config/StrategyRule.h"

#include "core/Keys.h"
#include "core/app/MainNavigationViewController.h"
#include "core/net/LeadingInteger.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Guarded.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/AlertController.h"
#include "ui/ServiseViewController.h"

namespace vq {

namespace {

constexpr const char* kRedirectTitle = "演示";
constexpr int kPlanNotice = 0;
constexpr int kPlanRedirect = 2;

platform::Guarded<StrategyRule::RedirectScreenFactory>& factory()
{
    static platform::Guarded<StrategyRule::RedirectScreenFactory> make(
        [](const std::string& title, const std::string& address) {
            return std::static_pointer_cast<platform::ui::ViewController>(ServiseViewController::make(title, address));
        });
    return make;
}

void openRedirect(const std::weak_ptr<platform::ui::ViewController>& weakScreen, const std::string& address)
{
    auto screen = weakScreen.lock();
    if (!screen || !networkIsReachable() || !StrategyRule::isOpenableAddress(address))
        return;
    const StrategyRule::RedirectScreenFactory make = factory().get();
    screen->present(MainNavigationViewController::make(make(kRedirectTitle, address)), true);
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
    if (!feature || !feature->strategy)
        return true;
    const auto& strategy = *feature->strategy;
    const auto plan = leadingInteger(strategy.plan.value_or(""));
    if (plan != kPlanNotice && plan != kPlanRedirect)
        return false;
    if (!screen)
        return false;

    auto alert = platform::ui::AlertController::make(std::string(), strategy.prompt);
    if (plan == kPlanRedirect && options.redirects) {
        alert->addAction(cancelAction(options.cancelButton));
        const std::weak_ptr<platform::ui::ViewController> weakScreen = screen;
        const std::string address = strategy.redirect_to.value_or("");
        alert->addAction(platform::ui::AlertAction::make(kConfirmTitle, platform::ui::AlertAction::Style::Default,
            [weakScreen, address](platform::ui::AlertAction&) { openRedirect(weakScreen, address); }));
    } else {
        alert->addAction(platform::ui::AlertAction::make(kConfirmTitle));
    }
    screen->present(alert, true);
    return false;
}

void StrategyRule::setRedirectScreenFactory(RedirectScreenFactory make)
{
    factory().set(std::move(make));
}

bool StrategyRule::isOpenableAddress(const std::string& address)
{
    return platform::isWebAddress(address);
}

}
