#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/KeyboardInput.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The on-screen keyboard: shown while a text input is first responder, hidden when it resigns.
// It announces itself to observers and routes typing to the first responder.
class Keyboard {
public:
    enum class Event { WillShow, DidShow, WillHide, DidHide };
    struct Info {
        Rect beginFrame;
        Rect endFrame;
        double animationDuration = kAnimationDuration;
    };
    using Observer = std::function<void(Event, const Info&)>;
    using ObserverId = std::uint64_t;

    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kHeight = 216;
    // The names observers of the system's notification centre know these events by.
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";

    static Keyboard& shared();

    ObserverId addObserver(Observer);
    void removeObserver(ObserverId);

    bool isVisible() const { return m_visible; }
    // In screen coordinates; off the bottom of the screen while hidden.
    Rect frame() const;
    void setScreenSize(Size size) { m_screenSize = size; }

    // The primary language of the active input mode ("en-US", "zh-Hans", ...).
    const std::string& inputLanguage() const { return m_inputLanguage; }
    void setInputLanguage(std::string language) { m_inputLanguage = std::move(language); }

    // First responder tracking. The input calls these from its own become/resign.
    std::shared_ptr<KeyboardInput> firstResponder() const { return m_responder.lock(); }
    void responderDidBegin(const std::shared_ptr<KeyboardInput>&);
    void responderDidEnd(const KeyboardInput&);
    // Asks the first responder, if any, to resign; false when it refuses.
    bool dismiss();

    // Keys: each reaches the first responder and does nothing without one.
    void type(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void commitMarkedText(const std::string& text);
    void pressReturn();

    // Back to the hidden state with no observers and no responder (test isolation).
    void reset();

private:
    Keyboard() = default;
    void show();
    void hide();
    void post(Event, const Info&);
    Rect shownFrame() const;
    Rect hiddenFrame() const;

    std::map<ObserverId, Observer> m_observers;
    ObserverId m_nextObserverId = 1;
    std::weak_ptr<KeyboardInput> m_responder;
    bool m_visible = false;
    Size m_screenSize{375, 667};
    std::string m_inputLanguage = "en-US";
};

}
