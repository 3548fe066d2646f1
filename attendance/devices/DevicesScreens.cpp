/*
 * Ties screen and nib names to functions that make the matching objects, using the shared
 * registry. Each entry passes a factory rather than a finished screen. Navigation by these names
 * depends on the registration having run first.
 */
#include "attendance/devices/DevicesScreens.h"

#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/EquipmentHomeTitleView.h"
#include "attendance/devices/Keys.h"
#include "attendance/devices/MyEquipmentTableViewCell.h"
#include "attendance/devices/MyEquipmentTableViewController.h"
#include "attendance/devices/WatchBindingViewController.h"
#include "attendance/devices/WatchingBindingErrorViewController.h"
#include "attendance/devices/WatchingBingingQRViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerDeviceScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kScreenEquipmentHome, [] { return EquipmentBrandHomeViewController::make(); });
    registry.registerStoryboard(kScreenMyEquipmentTable, [] { return MyEquipmentTableViewController::make(); });
    registry.registerStoryboard(kScreenWatchBinding, [] { return WatchBindingViewController::make(); });
    // The QR and error screens are registered under two keys: the binding storyboard's and their
    // own within it.
    registry.registerController(kScreenWatchBinding, kScreenWatchBindingQR, [] { return WatchingBingingQRViewController::make(); });
    registry.registerController(kScreenWatchBinding, kScreenWatchBindingError,
        [] { return WatchingBindingErrorViewController::make(); });
    // The nib names come from the view classes themselves, so the registered name and the one the
    // class declares cannot drift apart.
    registry.registerNib(EquipmentHomeTitleView::kNibName, [] { return EquipmentHomeTitleView::make(); });
    registry.registerNib(MyEquipmentTableViewCell::kIdentifier, [] { return std::make_shared<MyEquipmentTableViewCell>(); });
}

}
