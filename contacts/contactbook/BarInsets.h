#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

namespace vq {

// A screen's view lies under the status bar and the navigation bar (and a tab's screen over the
// tab bar): the lists of the contacts feature leave that room at their edges.
inline constexpr double kContactsTopInset = 20 + platform::ui::NavigationBar::kHeight;
inline constexpr double kContactsTabBarInset = platform::ui::TabBar::kHeight;

}
