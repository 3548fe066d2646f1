#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// Lenient reading of an HTML page for the headless engine: the title and the link targets.
// Any input is accepted; what cannot be read is left out.
class WebPageParser {
public:
    // The first <title>, entities decoded and white space collapsed; "" when there is none.
    static std::string title(std::string_view html);
    // The href of every <a> element, in page order, entities decoded.
    static std::vector<std::string> links(std::string_view html);
    // The text a reader sees, a line per block element (paragraph, heading, list item, line break,
    // ...), entities decoded and white space collapsed; head, script and style left out.
    static std::vector<std::string> textLines(std::string_view html);
    // `href` made absolute against the page address `base` ("" when it cannot be).
    static std::string resolve(const std::string& base, const std::string& href);
    // The raw value of attribute `name` inside one tag's text (what follows the tag name, up to
    // ">"); none when the tag does not carry it.
    static std::optional<std::string> attribute(std::string_view tag, std::string_view name);
};

}
