/*
 * Feeds desktop input into three places: the left button into the touch driver, zooming and
 * two-finger input into the pinch driver, and text and keys into the shared keyboard's input or
 * the window's first responder. A press fixes m_aim, which later moves and the release add to the
 * pointer, so a touch must begin before either has an effect. A starting pinch cancels a running
 * touch, and both wheel handlers stand back while one runs.
 */
#include "platform/display/InputTranslator.h"

#include "platform/display/DesktopKeys.h"
#include "platform/display/ShownTarget.h"
#include "platform/display/WheelScroll.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform::display {

InputTranslator::InputTranslator(std::shared_ptr<ui::Window> window)
    : m_window(window), m_touches(window), m_pinches(std::move(window))
{
    ui::Keyboard::shared().hardwareKeyboardConnected();
}

InputTranslator::~InputTranslator()
{
    ui::Keyboard::shared().hardwareKeyboardDisconnected();
}

void InputTranslator::buttonDown(Point point, std::optional<double> shownAt)
{
    // A second press without a release in between drops the old touch, so each began() follows a
    // finished one.
    if (m_touches.isTouching())
        m_touches.cancelled();
    // Pending layout is settled first, so the aim is worked out from current frames.
    m_window->layoutIfNeeded();
    const Point aimed = treePointOf(*m_window, point, shownAt.value_or(Clock::shared().now()));
    // With the pointer at (100, 40) and the pressed place at (130, 40) in the tree, the aim is
    // (30, 0); a move to (105, 40) is then reported as (135, 40).
    m_aim = {aimed.x - point.x, aimed.y - point.y};
    m_touches.began(aimed);
}

void InputTranslator::pointerMoved(Point point)
{
    if (m_touches.isTouching())
        m_touches.moved({point.x + m_aim.x, point.y + m_aim.y});
}

void InputTranslator::buttonUp(Point point)
{
    if (m_touches.isTouching())
        m_touches.ended({point.x + m_aim.x, point.y + m_aim.y});
}

void InputTranslator::pointerLost()
{
    if (m_touches.isTouching())
        m_touches.cancelled();
    m_pinches.cancelled();
}

void InputTranslator::wheel(Point pointer, Point notches)
{
    // A wheel turn while the button is down is the finger's scroll, not a second one.
    if (m_touches.isTouching())
        return;
    m_window->layoutIfNeeded();
    scrollByWheel(*m_window, pointer, notches);
}

void InputTranslator::zoomWheel(Point pointer, double notches)
{
    if (m_touches.isTouching() || m_pinches.isPinching() || notches == 0)
        return;
    m_pinches.began(pointer);
    // The factor multiplies per notch: two notches give the step squared, minus one gives its
    // inverse.
    m_pinches.changed(pointer, std::pow(kWheelZoomStep, notches));
    m_pinches.ended();
}

void InputTranslator::pinchBegan(Point centre)
{
    if (m_touches.isTouching())
        m_touches.cancelled();
    m_pinches.began(centre);
}

void InputTranslator::pinchChanged(Point centre, double scale)
{
    m_pinches.changed(centre, scale);
}

void InputTranslator::pinchEnded()
{
    m_pinches.ended();
}

void InputTranslator::text(const std::string& committed)
{
    auto& keyboard = ui::Keyboard::shared();
    auto* input = keyboard.input();
    if (!input || committed.empty())
        return;
    // An open composition is ended by the commit, so its marked text does not stay beside the
    // result.
    if (input->markedTextRange())
        keyboard.commitMarkedText(committed);
    else
        input->insertText(committed);
}

void InputTranslator::composition(const std::string& marked)
{
    auto& keyboard = ui::Keyboard::shared();
    auto* input = keyboard.input();
    if (!input)
        return;
    // An empty composition matters only when there is marked text for it to end.
    if (marked.empty() && !input->markedTextRange())
        return;
    keyboard.setMarkedText(marked);
}

void InputTranslator::key(const ui::KeyPress& key)
{
    // The window's own focus: another window's focused input keeps its own keys.
    if (auto* first = m_window->focus().holder()) {
        first->keyDown(key);
        return;
    }
    // With no input focused the screen in front hears the key (an alert's Return and Escape).
    if (auto front = m_window->topPresentedViewController())
        front->keyDown(key);
}

}
