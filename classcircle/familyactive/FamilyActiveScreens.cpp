/*
 * Gives the screen registry one factory for the family-activity list and one for the detail
 * screen, each calling its class's make() under that screen's key.
 */
#include "classcircle/familyactive/FamilyActiveScreens.h"

#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"
#include "classcircle/familyactive/FamilyActiveTableViewController.h"
#include "classcircle/familyactive/Keys.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerFamilyActiveScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kScreenFamilyActive, [] { return FamilyActiveTableViewController::make(); });
    registry.registerStoryboard(kScreenFamilyActiveDetail, [] { return FamilyActiveDetailTableViewController::make(); });
}

}
