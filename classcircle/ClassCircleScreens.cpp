/*
 * Ties two screen keys to factories in the shared registry; registering makes no controller, since
 * each is made only when its factory is called.
 */
#include "classcircle/ClassCircleScreens.h"

#include "classcircle/FirstViewController.h"
#include "classcircle/PublishActivityViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerClassCircleScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kScreenClassCircle, [] { return FirstViewController::make(); });
    platform::ui::ScreenRegistry::shared().registerStoryboard(kScreenPublish, [] { return PublishActivityViewController::make(); });
}

}
