#pragma once

#include "platform/ui/Button.h"

#include <memory>

namespace vq {

// The two buttons of a hand-in, alike on the list's rows and on the detail screen: the switch
// that also shares the photos to the class circle (on while not selected, image "rounded_select")
// and the green finish button.
std::shared_ptr<platform::ui::Button> makeSyncToClassButton();
std::shared_ptr<platform::ui::Button> makeFinishButton();

// Flips a sync switch; true when the switch is now on.
bool toggleSyncToClassButton(platform::ui::Button& button);

// Gives a sync switch the look of `on`.
void showSyncToClass(platform::ui::Button& button, bool on);

// The finish button's title: "再发一次" once homework was handed in, else "马上完成".
void setFinishButtonTitle(platform::ui::Button& button, bool hasHomework);

}
