#include "account/AccountScreens.h"

#include "core/Keys.h"
#include "account/LoginViewController.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerAccountScreens()
{
    platform::ui::ScreenRegistry::shared().registerStoryboard(kStoryboardLogin, [] { return LoginViewController::make(); });
}

}
