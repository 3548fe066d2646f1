#include "core/app/ShellPlaceholders.h"

#include "core/app/ArticlePlaceholderViewController.h"
#include "core/app/PlaceholderViewController.h"
#include "core/app/PublishPlaceholderViewController.h"
#include "core/app/ShellScreenNames.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerShellPlaceholders()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    for (const char* name : {kScreenClassCircle, kScreenContacts, kScreenDiscover, kScreenMine, kScreenAttendance,
             kScreenFamilyActive, kScreenHomeContact, kScreenEquipmentHome, kScreenVideoList, kScreenMailbox,
             kScreenTemperature, kScreenCollection}) {
        if (registry.hasStoryboard(name))
            continue;
        // The factory runs long after this loop, so it captures its own copy of the name, and each
        // entry builds the screen it was registered under.
        const std::string screen = name;
        registry.registerStoryboard(screen, [screen] { return PlaceholderViewController::make(screen); });
    }
    if (!registry.hasStoryboard(kScreenDiscoverDetail))
        registry.registerStoryboard(kScreenDiscoverDetail, [] { return ArticlePlaceholderViewController::make(kScreenDiscoverDetail); });
    if (!registry.hasStoryboard(kScreenPublish))
        registry.registerStoryboard(kScreenPublish, [] { return PublishPlaceholderViewController::make(); });
}

}
