#pragma once

#include <optional>
#include <string>

namespace platform::ui {

// The general pasteboard that copy and paste share. Main thread only; it lives for the process.
class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    const std::optional<std::string>& string() const { return m_string; }
    void setString(std::optional<std::string> text) { m_string = std::move(text); }

private:
    std::optional<std::string> m_string;
};

}
