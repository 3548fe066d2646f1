#include "platform/ui/WebPageParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::WebPageParser;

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
    EXPECT_TRUE(WebPageParser::textLines("<").empty());
    EXPECT_EQ(WebPageParser::textLines("<>x</>"), (std::vector<std::string>{"x"}));
}

}
