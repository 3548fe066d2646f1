#include "shell/ShellPlaceholders.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/ArticlePlaceholderViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/PublishPlaceholderViewController.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerShellPlaceholders()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    for (const platform::ui::ScreenKey key : {kScreenClassCircle, kScreenContacts, kScreenDiscover, kScreenMine, kScreenAttendance,
             kScreenFamilyActive, kScreenHomeContact, kScreenEquipmentHome, kScreenVideoList, kScreenMailbox,
             kScreenTemperature, kScreenCollection}) {
        if (registry.hasStoryboard(key))
            continue;
        // The key is captured by value because the builder can run long after this loop variable
        // is gone.
        registry.registerStoryboard(key, [key] { return PlaceholderViewController::make(key.name()); });
    }
    if (!registry.hasStoryboard(kScreenDiscoverDetail))
        registry.registerStoryboard(kScreenDiscoverDetail, [] { return ArticlePlaceholderViewController::make(kScreenDiscoverDetail.name()); });
    // The publish flow casts its page to PublishPage, which the plain placeholder does not
    // implement.
    if (!registry.hasStoryboard(kScreenPublish))
        registry.registerStoryboard(kScreenPublish, [] { return PublishPlaceholderViewController::make(); });
}

}
