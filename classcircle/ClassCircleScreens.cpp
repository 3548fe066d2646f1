#include "classcircle/ClassCircleScreens.h"

#include "classcircle/FirstViewController.h"
#include "classcircle/PublishActivityViewController.h"
#include "core/app/ShellScreenNames.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerClassCircleScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kScreenClassCircle, [] { return FirstViewController::make(); });
    platform::ui::ScreenRegistry::shared().registerStoryboard(kScreenPublish, [] { return PublishActivityViewController::make(); });
}

}
