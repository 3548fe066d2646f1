#include "core/app/CoreScreens.h"

#include "core/Keys.h"
#include "core/app/PlaceholderLoginViewController.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerCoreScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kStoryboardLogin,
        [] { return PlaceholderLoginViewController::make(); });
}

}
