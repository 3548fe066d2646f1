#include "account/AccountScreens.h"

#include "account/Keys.h"
#include "account/LoginViewController.h"
#include "account/PicticeVerifyViewController.h"
#include "account/RegisterMessageViewController.h"
#include "core/Keys.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerAccountScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kStoryboardLogin, [] { return LoginViewController::make(); });
    registry.registerStoryboard(kScreenRegisterMessage, [] { return RegisterMessageViewController::make(); });
    registry.registerStoryboard(kScreenPicticeVerify, [] { return PicticeVerifyViewController::make(); });
}

}
