/*
 * Fills the names still free in the shared screen registry with placeholder factories, then lets
 * registerShellPlaceholders() do its part.
 */
#include "shell/CoreScreens.h"

#include "core/Keys.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/PlaceholderLoginViewController.h"
#include "shell/PlaceholderSafetyBusViewController.h"
#include "shell/ShellPlaceholders.h"

namespace vq {

void registerCoreScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    // Tested per name, so one screen can already be real while the other still gets a placeholder.
    if (!registry.hasStoryboard(kStoryboardLogin))
        registry.registerStoryboard(kStoryboardLogin, [] { return PlaceholderLoginViewController::make(); });
    if (!registry.hasStoryboard(kStoryboardSafetyBus))
        registry.registerStoryboard(kStoryboardSafetyBus, [] { return PlaceholderSafetyBusViewController::make(); });
    registerShellPlaceholders();
}

}
