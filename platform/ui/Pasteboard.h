#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// The general pasteboard that copy and paste share. Main thread only; it lives for the process.
// Headless it keeps the text itself; a desktop session hands it to the desktop's clipboard.
class Pasteboard {
public:
    struct Backend {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };

    static Pasteboard& generalPasteboard();

    std::optional<std::string> string() const;
    void setString(std::optional<std::string> text);

    // Installed by the desktop window; an empty backend goes back to the pasteboard's own text.
    void setBackend(Backend backend) { m_backend = std::move(backend); }

private:
    std::optional<std::string> m_string;
    Backend m_backend;
};

}
