#include "platform/ui/WebPageParser.h"
#include "platform/ui/WebPageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::WebPageParser;
using platform::ui::WebPageText;

namespace {

TEST(WebPageTextLines, BlocksMakeLinesAndTheHeadScriptsAndStylesStayOut)
{
    const std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>发现</title>"
                             "<style>p { color: red }</style></head>\n<body><h1>发现</h1>\n<ul><li><a href=\"a.jhtml\">春季 &amp; "
                             "育儿</a></li><li>亲子\n   阅读</li></ul><script>var x = '<p>no</p>';</script>"
                             "<p>一<br>二<b>粗</b></p><P>大写</P>尾</body></html>";
    EXPECT_EQ(WebPageParser::textLines(page),
              (std::vector<std::string>{"发现", "春季 & 育儿", "亲子 阅读", "一", "二粗", "大写", "尾"}));
}

TEST(WebPageTextLines, BrokenPagesGiveWhatCanBeRead)
{
    EXPECT_TRUE(WebPageParser::textLines("").empty());
    EXPECT_EQ(WebPageParser::textLines("plain text"), (std::vector<std::string>{"plain text"}));
    EXPECT_EQ(WebPageParser::textLines("<p>open <b"), (std::vector<std::string>{"open"}));
    EXPECT_TRUE(WebPageParser::textLines("<script>never closed").empty());
    // A "<" that opens no tag is text, as a browser shows it.
    EXPECT_EQ(WebPageParser::textLines("<"), (std::vector<std::string>{"<"}));
    EXPECT_EQ(WebPageParser::textLines("<>x</>"), (std::vector<std::string>{"<>x</>"}));
}

TEST(WebPageTextLines, LinesAreThePaintedBlocksText)
{
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a stray < in text", "<p>3 < 5 and 1 <2</p><p>a<</p>", {"3 < 5 and 1 <2", "a<"}},
        {"a < before a tag-like word", "<p>x <b>y</b> < p>z</p>", {"x y < p>z"}},
        {"line breaks split a block", "<p>one<br>two<br><br><br>three</p>", {"one", "two", "three"}},
        {"an image's alt text", "<p>a<img alt=\"Logo\">b</p><img width=10 height=10>", {"a", "Logo", "b"}},
        {"entities the painter knows", "<p>&copy; &#x4E2D; &hellip;</p>", {"\u00A9 中 \u2026"}},
        {"noscript and svg are no text", "<noscript>x</noscript><svg><text>y</text></svg><p>z</p>", {"z"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebPageParser::textLines(c.html), c.lines) << c.name;
        // The painter reads the same text, block by block.
        std::string painted;
        for (const auto& block : WebPageText::blocks(c.html))
            painted += block.text + "\n";
        std::string read;
        for (const auto& line : c.lines)
            read += line + "\n";
        std::erase(painted, '\n');
        std::erase(read, '\n');
        EXPECT_EQ(read, painted) << c.name;
    }
}

}
