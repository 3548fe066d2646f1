/*
 * Reads come from the backend when it can read, else from m_string, which setString updates even
 * while a backend is installed.
 */
#include "platform/ui/Pasteboard.h"

namespace platform::ui {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard general;
    return general;
}

std::optional<std::string> Pasteboard::string() const
{
    if (m_backend.read)
        return m_backend.read();
    return m_string;
}

void Pasteboard::setString(std::optional<std::string> text)
{
    if (m_backend.write && text)
        m_backend.write(*text);
    m_string = std::move(text);
}

}
