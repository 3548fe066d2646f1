#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/PinchDriver.h"
#include "platform/ui/TouchDriver.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Window;
}

namespace platform::display {

// Turns a desktop's pointer and keyboard into what the screens handle: the left button is one
// finger, the wheel turns over the view under the pointer, Ctrl + wheel and a touch device's two
// fingers pinch; keys, typed and composed text reach the first responder, which owns what they
// do (an editor's caret, selection and undo; a page's own keys). Points are in
// the window's points (the desktop's pixels divided by the scale). No display is needed. While
// one exists the keyboard is a hardware one: no on-screen keyboard takes room from the screens.
class InputTranslator {
public:
    explicit InputTranslator(std::shared_ptr<ui::Window> window);
    ~InputTranslator();
    InputTranslator(const InputTranslator&) = delete;
    InputTranslator& operator=(const InputTranslator&) = delete;

    // The left button. The press lands on what the frame painted at `shownAt` (the shared
    // clock's time; none: now) showed under the pointer, and the finger keeps that aim until
    // it lifts.
    void buttonDown(Point, std::optional<double> shownAt = std::nullopt);
    // Moves with the button held drag the finger; other moves do nothing.
    void pointerMoved(Point);
    void buttonUp(Point);
    // The pointer left the window or the window lost the button: the touch (or pinch) is
    // cancelled.
    void pointerLost();
    bool isPressed() const { return m_touches.isTouching(); }

    void wheel(Point pointer, Point notches);
    // Ctrl + wheel: a whole pinch about the pointer, by kWheelZoomStep a notch (positive: away
    // from the person, zooming in).
    void zoomWheel(Point pointer, double notches);
    // Two fingers of a touch device: their centre, and their spread over the landing spread.
    // The pinch takes over from a finger's touch in progress.
    void pinchBegan(Point centre);
    void pinchChanged(Point centre, double scale);
    void pinchEnded();
    bool isPinching() const { return m_pinches.isPinching(); }

    // Committed text (a key's character, or an input method's result).
    void text(const std::string&);
    // An input method's composition in progress; empty ends it.
    void composition(const std::string&);
    // A key that does not only type; along the responder chain from the first responder, or from
    // the screen in front when no input is focused.
    void key(const ui::KeyPress&);

private:
    std::shared_ptr<ui::Window> m_window;
    ui::TouchDriver m_touches;
    ui::PinchDriver m_pinches;
    // From where the pointer is to where the pressed view lies in the tree, while it is pressed.
    Point m_aim;
};

}
