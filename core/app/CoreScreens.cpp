#include "core/app/CoreScreens.h"

#include "core/Keys.h"
#include "core/app/PlaceholderLoginViewController.h"
#include "core/app/PlaceholderSafetyBusViewController.h"
#include "core/app/ShellPlaceholders.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerCoreScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    if (!registry.hasStoryboard(kStoryboardLogin))
        registry.registerStoryboard(kStoryboardLogin, [] { return PlaceholderLoginViewController::make(); });
    if (!registry.hasStoryboard(kStoryboardSafetyBus))
        registry.registerStoryboard(kStoryboardSafetyBus, [] { return PlaceholderSafetyBusViewController::make(); });
    registerShellPlaceholders();
}

}
