#include "shell/ShellPlaceholders.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/ArticlePlaceholderViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/PublishPlaceholderViewController.h"
#include "shell/ShellScreenNames.h"

namespace vq {

void registerShellPlaceholders()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    for (const char* name : {kScreenClassCircle, kScreenContacts, kScreenDiscover, kScreenMine, kScreenAttendance,
             kScreenFamilyActive, kScreenHomeContact, kScreenEquipmentHome, kScreenVideoList, kScreenMailbox,
             kScreenTemperature, kScreenCollection}) {
        if (registry.hasStoryboard(name))
            continue;
        const std::string screen = name;
        registry.registerStoryboard(screen, [screen] { return PlaceholderViewController::make(screen); });
    }
    if (!registry.hasStoryboard(kScreenDiscoverDetail))
        registry.registerStoryboard(kScreenDiscoverDetail, [] { return ArticlePlaceholderViewController::make(kScreenDiscoverDetail); });
    if (!registry.hasStoryboard(kScreenPublish))
        registry.registerStoryboard(kScreenPublish, [] { return PublishPlaceholderViewController::make(); });
}

}
