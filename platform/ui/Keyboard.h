#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/KeyboardInput.h"

#include <optional>
#include <string>

namespace platform::ui {

// The on-screen keyboard: it comes up when a text input becomes first responder and goes down
// when the last one resigns, announcing both through the default notification centre. Typing
// reaches the first responder. With a hardware keyboard attached (a desktop's) no keyboard is
// drawn: the announcements still come, with frames of no height at the screen's bottom edge, so
// screens that make room for the keyboard's height do not move.
class Keyboard {
public:
    // Carried as the notification's object, and in its user info under the platform's keys.
    struct Info {
        Rect beginFrame;
        Rect endFrame;
        double animationDuration = kAnimationDuration;
    };

    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kHeight = 216;
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";

    static Keyboard& shared();
    // The frames of a keyboard notification.
    static std::optional<Info> infoOf(const Notification&);

    bool isVisible() const { return m_visible; }
    // In screen coordinates; just below the screen while hidden.
    Rect frame() const;

    // Each source of hardware keys connects once and disconnects once.
    bool isHardwareKeyboardAttached() const { return m_hardwareKeyboards > 0; }
    void hardwareKeyboardConnected() { ++m_hardwareKeyboards; }
    void hardwareKeyboardDisconnected() { m_hardwareKeyboards = m_hardwareKeyboards > 0 ? m_hardwareKeyboards - 1 : 0; }

    // The primary language of the active input mode ("en-US", "zh-Hans", ...).
    const std::string& inputLanguage() const { return m_inputLanguage; }
    void setInputLanguage(std::string language) { m_inputLanguage = std::move(language); }

    // The text input that is first responder, if the first responder is one.
    KeyboardInput* input() const;

    // Text inputs report focus here. Focus moving from one input to the next keeps the keyboard up.
    void inputWillBegin() { ++m_handovers; }
    void inputDidBegin();
    void inputBeginDone() { --m_handovers; }
    void inputDidEnd();

    // Keys: each reaches the first responder and does nothing without one.
    void type(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void commitMarkedText(const std::string& text);
    void pressReturn();

    // Hidden, on-screen, English, no focus in progress (test isolation).
    void reset();

private:
    Keyboard() = default;
    void show();
    void hide();
    void post(const char* name, const Info&) const;
    Rect shownFrame() const;
    Rect hiddenFrame() const;

    double height() const;

    bool m_visible = false;
    int m_hardwareKeyboards = 0;
    int m_handovers = 0;
    std::uint64_t m_generation = 0;
    std::string m_inputLanguage = "en-US";
};

}
