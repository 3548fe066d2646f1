/*
 * Keeps track of whether the on-screen keyboard is up, announces its coming and going, and passes
 * keys on. Focus reports from text inputs lead to show() and hide(), which flip m_visible, post
 * the "will" notification at once and schedule the "did" one for the end of the slide. Both stamp
 * their change with m_generation, so a later show, hide or reset silences a "did" still waiting.
 * The key methods look the input up again on each call, so nothing here has to follow focus.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Responder.h"

#include <cstdio>

namespace platform::ui {

namespace {

// The platform's text form of a rectangle: "{{x, y}, {w, h}}".
std::string rectText(const Rect& r)
{
    char buffer[128];
    // %g drops trailing zeros, so a height of 216.0 is written "216".
    std::snprintf(buffer, sizeof buffer, "{{%g, %g}, {%g, %g}}", r.x(), r.y(), r.width(), r.height());
    return buffer;
}

}

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

std::optional<Keyboard::Info> Keyboard::infoOf(const Notification& notification)
{
    // The pointer form of any_cast gives null for an object of another type instead of throwing.
    if (const auto* info = std::any_cast<Info>(&notification.object))
        return *info;
    return std::nullopt;
}

Rect Keyboard::frame() const
{
    return m_visible ? shownFrame() : hiddenFrame();
}

double Keyboard::height() const
{
    // No height makes the shown and hidden frames equal, both at y = screen.height.
    return isHardwareKeyboardAttached() ? 0 : kHeight;
}

Rect Keyboard::shownFrame() const
{
    const Size screen = Screen::main().size();
    return {0, screen.height - height(), screen.width, height()};
}

Rect Keyboard::hiddenFrame() const
{
    const Size screen = Screen::main().size();
    return {0, screen.height, screen.width, height()};
}

KeyboardInput* Keyboard::input() const
{
    // The cast gives null both without a first responder and with one that takes no text; the key
    // methods rely on that.
    return dynamic_cast<KeyboardInput*>(Responder::firstResponder());
}

void Keyboard::inputDidBegin()
{
    show();
}

void Keyboard::inputDidEnd()
{
    // A count above zero means another input is between inputWillBegin() and inputBeginDone(),
    // about to need the keyboard itself.
    if (m_handovers == 0)
        hide();
}

void Keyboard::type(const std::string& text)
{
    if (KeyboardInput* target = input())
        target->insertText(text);
}

void Keyboard::deleteBackward()
{
    if (KeyboardInput* target = input())
        target->deleteBackward();
}

void Keyboard::setMarkedText(const std::string& text)
{
    if (KeyboardInput* target = input())
        target->setMarkedText(text);
}

void Keyboard::commitMarkedText(const std::string& text)
{
    if (KeyboardInput* target = input())
        target->commitMarkedText(text);
}

void Keyboard::pressReturn()
{
    if (KeyboardInput* target = input())
        target->returnKey();
}

void Keyboard::reset()
{
    m_visible = false;
    m_hardwareKeyboards = 0;
    m_handovers = 0;
    // Makes "did" notifications scheduled before the reset stale.
    ++m_generation;
    m_inputLanguage = "en-US";
}

void Keyboard::show()
{
    if (m_visible)
        return;
    // On a 320 by 480 screen without hardware keys the frame goes from {0, 480, 320, 216} to {0,
    // 264, 320, 216}.
    const Info info{hiddenFrame(), shownFrame(), kAnimationDuration};
    m_visible = true;
    // Taken before posting: an observer that hides the keyboard during the "will" call raises the
    // count again, and this "did" is dropped.
    const auto generation = ++m_generation;
    post(kWillShowNotification, info);
    // The "did" half comes when the slide would have finished, unless the keyboard turned back.
    dispatch::after(kAnimationDuration, [this, info, generation] {
        if (m_generation == generation)
            post(kDidShowNotification, info);
    });
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    const Info info{shownFrame(), hiddenFrame(), kAnimationDuration};
    // Set before posting, so observers that ask for frame() already get the hidden one.
    m_visible = false;
    const auto generation = ++m_generation;
    post(kWillHideNotification, info);
    dispatch::after(kAnimationDuration, [this, info, generation] {
        if (m_generation == generation)
            post(kDidHideNotification, info);
    });
}

void Keyboard::post(const char* name, const Info& info) const
{
    Value::Dictionary userInfo{
        {kFrameBeginKey, Value(rectText(info.beginFrame))},
        {kFrameEndKey, Value(rectText(info.endFrame))},
        {kAnimationDurationKey, Value(info.animationDuration)},
    };
    NotificationCenter::defaultCenter().post(name, info, Value(std::move(userInfo)));
}

}
