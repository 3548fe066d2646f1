#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class NavigationController;
}

namespace vq {

class AppDelegate;
class Tour;

// Steps the tour's chapters share: each chapter starts on the tab shell of a signed-in parent and
// leaves it there (any screen it pushed popped, any page it presented dismissed).

// The mine tab's position: chapters of screens the mine grid opens start from its stack.
inline constexpr std::size_t kTourMineTab = 3;

// The navigation stack of the selected tab (null when the shell is not on screen).
std::shared_ptr<platform::ui::NavigationController> selectedNavigation(const std::shared_ptr<AppDelegate>& delegate);

// As a parent does it: a tap on the tab's button, which also moves the bar's selection.
void selectTab(const std::shared_ptr<AppDelegate>& delegate, std::size_t index);
// Closes an alert on screen with its first button.
void dismissShownAlert(const std::shared_ptr<AppDelegate>& delegate);
// Pops the selected tab's navigation stack back to its root and dismisses a presented page.
void returnToTabRoot(const std::shared_ptr<AppDelegate>& delegate);

// One chapter of the tour: false (with a line on stderr) stops the tour.
struct TourChapter {
    const char* name;
    bool (*walk)(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);
};

// The feature chapters, walked in this order after the tab shell's own steps.
std::vector<TourChapter> tourChapters();

}
