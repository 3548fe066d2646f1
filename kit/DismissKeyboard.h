#pragma once

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace vq {

// While any keyboard of the application is shown, a tap anywhere on the screen's view ends
// editing. The observers stay for the rest of the process and do nothing once the screen is gone.
void setupForDismissKeyboard(const std::shared_ptr<platform::ui::ViewController>& screen);
// Ends editing on the screen's view, forcing the first responder to resign.
void tapAnyWhereToDismissKeyboard(platform::ui::ViewController& screen);

}
