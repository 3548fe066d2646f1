#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// Lenient reading of an HTML page for the headless engine: the title, the link targets and the
// text. Any input is accepted; what cannot be read is left out.
class WebPageParser {
public:
    // The first <title>, entities decoded and white space collapsed; "" when there is none.
    static std::string title(std::string_view html);
    // The href of every <a> element, in page order, entities decoded.
    static std::vector<std::string> links(std::string_view html);
    // The text a reader sees, read as the page's blocks (WebPageText): a line per block and per
    // line break, an image's alt text its own line; markup that is no tag (a stray "<") is text.
    static std::vector<std::string> textLines(std::string_view html);
    // `href` made absolute against the page address `base` ("" when it cannot be).
    static std::string resolve(const std::string& base, const std::string& href);
    // The raw value of attribute `name` inside one tag's text (what follows the tag name, up to
    // ">"); none when the tag does not carry it.
    static std::optional<std::string> attribute(std::string_view tag, std::string_view name);
};

}
