/*
 * Fills the shared screen registry with one factory per account screen, so that a screen can be
 * made from its key. It keeps no state of its own. The keys come from constants shared with other
 * code, so a key and its factory have to change together.
 */
#include "account/AccountScreens.h"

#include "account/ChildPageViewController.h"
#include "account/Keys.h"
#include "account/LoginViewController.h"
#include "account/MemberBusinessViewController.h"
#include "account/MineViewController.h"
#include "account/PicticeVerifyViewController.h"
#include "account/RegisterMessageViewController.h"
#include "account/SettingTableViewController.h"
#include "core/Keys.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerAccountScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    // The lambda is a factory: each call makes a new controller, so no screen state is carried
    // over from one call to the next.
    registry.registerStoryboard(kStoryboardLogin, [] { return LoginViewController::make(); });
    registry.registerStoryboard(kScreenRegisterMessage, [] { return RegisterMessageViewController::make(); });
    registry.registerStoryboard(kScreenPicticeVerify, [] { return PicticeVerifyViewController::make(); });
    registry.registerStoryboard(kScreenMine, [] { return MineViewController::make(); });
    registry.registerStoryboard(kScreenSetting, [] { return SettingTableViewController::make(); });
    registry.registerStoryboard(kScreenChildPage, [] { return ChildPageViewController::make(); });
    registry.registerStoryboard(kScreenMemberBusiness, [] { return MemberBusinessViewController::make(); });
}

}
