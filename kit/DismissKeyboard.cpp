/*
 * Ties one tap recognizer to the keyboard notifications: it joins the screen's view when a
 * keyboard is about to show and leaves when it is about to hide.
 */
#include "kit/DismissKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace vq {

using platform::ui::GestureRecognizer;
using platform::ui::Keyboard;
using platform::ui::TapGestureRecognizer;
using platform::ui::ViewController;

void setupForDismissKeyboard(const std::shared_ptr<ViewController>& screen)
{
    if (!screen)
        return;
    // The observers outlive the screen, so they hold it weakly; a shared pointer here would keep
    // it alive with them.
    std::weak_ptr<ViewController> weak = screen;
    auto tap = TapGestureRecognizer::make([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            tapAnyWhereToDismissKeyboard(*self);
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers share the same recognizer, which lets the hide handler remove exactly what
    // the show handler added.
    center.addObserverForName(Keyboard::kWillShowNotification, [weak, tap](const platform::Notification&) {
        if (auto self = weak.lock())
            self->view()->addGestureRecognizer(tap);
    });
    center.addObserverForName(Keyboard::kWillHideNotification, [weak, tap](const platform::Notification&) {
        if (auto self = weak.lock())
            self->view()->removeGestureRecognizer(tap.get());
    });
}

void tapAnyWhereToDismissKeyboard(ViewController& screen)
{
    screen.view()->endEditing(true);
}

}
