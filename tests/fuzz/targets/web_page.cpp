// The web page reader: any bytes as a page, its title, text, blocks, links and their absolute forms.
#include "platform/ui/WebPageParser.h"
#include "platform/ui/WebPageText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::ui::WebPageParser;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    WebPageParser::title(page);
    // Lines are the painted blocks' text: never empty, one line each.
    for (const std::string& line : WebPageParser::textLines(page))
        if (line.empty() || line.find('\n') != std::string::npos)
            __builtin_trap();
    // Links lie inside their block's text.
    for (const auto& block : platform::ui::WebPageText::blocks(page))
        for (const auto& link : block.links)
            if (link.start >= link.end || link.end > block.text.size())
                __builtin_trap();
    const std::string base = "https://example.com/a/b/page.html?x=1#top";
    for (const std::string& link : WebPageParser::links(page))
        WebPageParser::resolve(base, link);
    // The same bytes as a base address and as a link.
    const std::string text(page);
    WebPageParser::resolve(text, "../c?d=1");
    WebPageParser::resolve(base, text);
    return 0;
}
