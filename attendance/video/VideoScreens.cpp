/*
 * Ties screen and cell keys to factories, so nothing is built at registration and each factory
 * call makes a new object.
 */
#include "attendance/video/VideoScreens.h"

#include "attendance/video/Keys.h"
#include "attendance/video/VideoControlListTableViewCell.h"
#include "attendance/video/VideoControlListTableViewController.h"
#include "attendance/video/VideoPlayViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerVideoScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kScreenVideoList, [] { return VideoControlListTableViewController::make(); });
    // Comes without an address: call setUrl before the view loads, as loading creates the player.
    registry.registerStoryboard(kScreenVideoPlay, [] { return VideoPlayViewController::make(); });
    registry.registerNib(kNibVideoControlListCell, [] { return std::make_shared<VideoControlListTableViewCell>(); });
}

}
