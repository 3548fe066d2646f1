/*
 * Gives core services callbacks that lead into the shell. A strategy page is presented over the
 * asking screen in a navigation stack of its own; the URL opener is looked up at each call, not
 * captured here.
 */
#include "shell/ShellSteps.h"

#include "core/config/StrategyRule.h"
#include "core/net/SyncRequests.h"
#include "core/net/VersionCheck.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "kit/ServiseViewController.h"

namespace vq {

void installShellSteps()
{
    installSyncRequests();
    StrategyRule::setPageOpener([](platform::ui::ViewController& screen, const std::string& title, const std::string& address) {
        screen.present(MainNavigationViewController::make(ServiseViewController::make(title, address)), true);
    });
    VersionCheck::setURLOpener([](const std::string& address) { OutsideServices::shared().urlOpener().open(address); });
}

}
