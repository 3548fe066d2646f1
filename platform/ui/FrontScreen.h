#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class View;
class ViewController;
class Window;

// What a window shows in front, read the way a person reads it: the screen under any alert, its
// navigation title, and the text of a single view. The window's description for scripts and the
// screen tests both read through these.

// The controller whose screen is in front: under any alert, into navigation stacks and selected
// tabs; a child's screen laid over the whole window (the photo browser) is in front of them.
std::shared_ptr<ViewController> frontController(const Window&);
// The title in the front navigation bar; empty without one.
std::string frontNavigationTitle(const Window&);
// A label's text, a button's title, a text input's text (dots for a secure field) or, when empty,
// its placeholder. Nothing for other views.
std::optional<std::string> displayedText(const View&);

}
