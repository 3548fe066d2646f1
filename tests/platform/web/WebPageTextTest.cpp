#include "platform/ui/WebPageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::WebPageBlock;
using platform::ui::WebPageText;

namespace {

// A block as one line: its kind, its text with links as [text](href), an image's size.
std::string describeBlock(const WebPageBlock& block)
{
    static const char* const kKinds[] = {"h1", "h2", "h3", "p", "li", "img"};
    std::string text;
    std::size_t at = 0;
    for (const auto& link : block.links) {
        text += block.text.substr(at, link.start - at) + "[" + block.text.substr(link.start, link.end - link.start) + "]("
            + link.href + ")";
        at = link.end;
    }
    text += block.text.substr(at);
    std::string out = std::string(kKinds[static_cast<int>(block.kind)]) + ":" + text;
    if (block.imageWidth > 0 || block.imageHeight > 0)
        out += " " + std::to_string(int(block.imageWidth)) + "x" + std::to_string(int(block.imageHeight));
    return out;
}

std::vector<std::string> readBlocks(const std::string& html)
{
    std::vector<std::string> out;
    for (const auto& block : WebPageText::blocks(html))
        out.push_back(describeBlock(block));
    return out;
}

TEST(WebPageText, BlocksOfPages)
{
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"empty page", "", {}},
        {"plain text", "  plain\n\n text  ", {"p:plain text"}},
        {"headings and paragraphs", "<h1>成长档案</h1><H2>Term</H2><h3>Week</h3><h5>Day</h5><p>One\n  two</p><p>Three</p>",
         {"h1:成长档案", "h2:Term", "h3:Week", "h3:Day", "p:One two", "p:Three"}},
        {"list items keep their kind through an inner paragraph", "<ul><li>a</li><li><p>b</p></li><li>c</ul>",
         {"li:a", "li:b", "li:c"}},
        {"links inside text", "<p>Read <a href=\"a.html?x=1&amp;y=2\">the <b>news</b></a> today</p>",
         {"p:Read [the news](a.html?x=1&y=2) today"}},
        {"head, scripts and styles skipped",
         "<html><head><title>T</title><style>p{}</style></head><body><script>var s='<p>no</p>';</script>"
         "<noscript>x</noscript><p>yes</p></body></html>",
         {"p:yes"}},
        {"entities", "<p>&lt;b&gt; &amp; &quot;q&quot; &#39;s &#x4E2D;&#25991; &copy; &bogus; & &#0; &#xD800;</p>",
         {"p:<b> & \"q\" 's 中文 \u00A9 &bogus; & \uFFFD \uFFFD"}},
        {"line breaks", "<p>one<br>two<br/><br><br><br>three<br></p>", {"p:one\ntwo\n\nthree"}},
        {"images by alt text or size", "<p>Logo <img src=a.png alt=\" the  logo \"> here</p><img width=\"300\" "
         "height=200px><img src=none.png>",
         {"p:Logo", "img:the logo", "p:here", "img: 300x200"}},
        {"table cells on one line", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
         {"p:a b", "p:c"}},
        {"unclosed tags", "<h1>Title<p>body <a href=x>link", {"h1:Title", "p:body [link](x)"}},
        {"an unclosed script hides the rest", "<p>a</p><script>var x = 1; <p>b</p>", {"p:a"}},
        {"a head left open ends at the body", "<head><meta x><body><p>b</p>", {"p:b"}},
        {"broken markup", "<<p>a < b</p>< p>c<!-- <p>no</p> --><!doctype x><?x?></", {"p:<", "p:a < b", "p:< p>c</"}},
        {"unclosed comment", "<p>a</p><!-- <p>b</p>", {"p:a"}},
        {"tag with a quoted >", "<p title=\"a>b\">text</p>", {"p:text"}},
        {"invalid UTF-8", std::string("<p>a\xff\xc3(b\x01</p>"), {"p:a\uFFFD\uFFFD(b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBlocks(c.html), c.blocks) << c.name;
}

TEST(WebPageText, AmountReadIsCapped)
{
    std::string page;
    for (int i = 0; i < 500; ++i)
        page += "<p>" + std::to_string(i) + "</p>";
    const auto blocks = WebPageText::blocks(page);
    ASSERT_EQ(blocks.size(), WebPageText::kMaxBlocks);
    EXPECT_EQ(blocks.back().text, std::to_string(WebPageText::kMaxBlocks - 1));

    const auto longBlock = WebPageText::blocks("<p>" + std::string(100000, 'x') + "</p>");
    ASSERT_EQ(longBlock.size(), 1u);
    EXPECT_LE(longBlock[0].text.size(), WebPageText::kMaxBlockBytes);
}

}
