#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// A link inside a block's text: the byte range of its text and its target as written.
struct WebPageLink {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string href;

    friend bool operator==(const WebPageLink&, const WebPageLink&) = default;
};

// One block of a page as a text browser shows it. Text is UTF-8, white space collapsed, entities
// decoded; "\n" stands for a <br>.
struct WebPageBlock {
    enum class Kind { Heading1, Heading2, Heading3, Paragraph, ListItem, Image };

    Kind kind = Kind::Paragraph;
    std::string text; // an image's alt text
    std::vector<WebPageLink> links;
    // An image's width and height attributes (0 when not given).
    double imageWidth = 0;
    double imageHeight = 0;
};

// Lenient reading of an HTML page into blocks of text. Any input is accepted: scripts, styles and
// the head are left out, unclosed tags end at the end of the page, bytes that are not UTF-8 become
// U+FFFD.
class WebPageText {
public:
    static constexpr std::size_t kMaxBlocks = 200;
    // Longer block texts are cut; a page is read, not archived.
    static constexpr std::size_t kMaxBlockBytes = 4000;

    static std::vector<WebPageBlock> blocks(std::string_view html, std::size_t maxBlocks = kMaxBlocks);
};

}
