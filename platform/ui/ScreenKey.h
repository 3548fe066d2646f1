#pragma once

namespace platform::ui {

// A screen's key in the screen registry (its storyboard or class name), a type of its own: each
// key is declared once, among its subsystem's keys, and every registering and opening names that
// declaration. A misspelt key fails to compile; a bare text is no key.
class ScreenKey {
public:
    explicit consteval ScreenKey(const char* name) : m_name(name) {}
    constexpr const char* name() const { return m_name; }

private:
    const char* m_name;
};

}
