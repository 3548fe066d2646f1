/*
 * Replaces the characters that could start markup or an entity, or close a double-quoted
 * attribute; other bytes, single quotes included, pass unchanged.
 */
#include "platform/foundation/HtmlText.h"

namespace platform {

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}
