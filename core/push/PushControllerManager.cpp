/*
 * Recognises a bus message and pushes the bus screen for it. The payload is mapped and checked
 * before any screen is looked for, and the first thing lacking ends the call with false and
 * nothing shown.
 */
#include "core/push/PushControllerManager.h"

#include "core/Keys.h"
#include "core/push/GeTuiResultModel.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <charconv>

namespace vq {

namespace {

// Reads the leading digits only: "7" and "7x" both give 7. Missing, empty, non-numeric or
// overflowing text leaves 0, which matches neither the service nor the operate types accepted
// below.
long integerOf(const std::optional<std::string>& text)
{
    long value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

std::shared_ptr<platform::ui::NavigationController> frontNavigation()
{
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Casting a null pointer gives null, so a missing window or root falls through both casts to
    // the final nullptr.
    if (auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root))
        return navigation;
    // The selected tab may hold something other than a navigation stack; the cast then gives null
    // as well.
    if (auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(root))
        return std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController());
    return nullptr;
}

}

bool PushControllerManager::doActionForTarget(const platform::Json& payload)
{
    if (!payload.is_object())
        return false;
    const auto message = platform::json::mapObject<GeTuiResultModel>(payload);
    const long operate = integerOf(message.operate_type);
    if (integerOf(message.service_type) != 7 || (operate != 1 && operate != 2))
        return false;
    auto navigation = frontNavigation();
    auto bus = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kStoryboardSafetyBus);
    // Either can be null: the front screen may have no stack, and the registry may give no screen.
    if (!navigation || !bus)
        return false;
    navigation->pushViewController(bus, true);
    return true;
}

}
