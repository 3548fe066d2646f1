#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class Window;
}

namespace platform::display {

// What the window shows, as text a script can read: the screen in front, its title, an alert,
// the pixel scale, and each visible text with where it lies (in points), one per line:
//   screen FirstViewController
//   title 班级圈
//   scale 2
//   text 登录<TAB>x y width height
//   control Button<TAB>x y width height          (a control without words)
//   scroll TableView offsetX offsetY<TAB>x y width height
// A secure field shows its dots, never its text.
std::string describeScreen(const std::shared_ptr<ui::Window>& window, double scale);

// Writes the description to `path` through a temporary file and a rename, so a reader never
// sees half of it. False when it cannot be written.
bool writeScreenDescription(const std::string& description, const std::string& path);

}
