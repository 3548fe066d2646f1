#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

namespace vq {

// A screen's view lies under the status bar and the navigation bar (and a tab's screen over the
// tab bar): the lists of the contacts feature leave that room at their edges. A pushed screen's
// list starts below the status bar, which has no bar to cover what scrolls under it.
inline constexpr double kContactsStatusBarHeight = 20;
inline constexpr double kContactsTopInset = kContactsStatusBarHeight + platform::ui::NavigationBar::kHeight;
inline constexpr double kContactsListTopInset = platform::ui::NavigationBar::kHeight;
inline constexpr double kContactsTabBarInset = platform::ui::TabBar::kHeight;

}
