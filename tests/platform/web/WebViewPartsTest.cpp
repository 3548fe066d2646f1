#include "platform/ui/WebPageParser.h"
#include "platform/ui/WebViewProgressView.h"
#include "tests/support/MainLoopFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

TEST(WebViewPageParser, ReadsTitleAndLinksAndSurvivesJunk)
{
    EXPECT_EQ(WebPageParser::title("<title>unclosed"), "unclosed");
    EXPECT_EQ(WebPageParser::title("<title"), "");
    EXPECT_EQ(WebPageParser::title("no title here"), "");
    EXPECT_EQ(WebPageParser::links("<a href=x.html>1</a><abbr href=no><A HREF = \"y&amp;z\"><a data-href=q><a href='"),
              (std::vector<std::string>{"x.html", "y&z"}));
    const std::string junks[] = {"", "<", "<a", "<a ", "<a href", "<a href=", "<a href=\"", "&", "<title>&amp",
                                 std::string("\0<a href=\0>", 11)};
    for (const auto& junk : junks) {
        WebPageParser::title(junk);
        WebPageParser::links(junk);
    }

    struct Case {
        const char* base;
        const char* href;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h:1/a/b.html?q", "c.html", "http://h:1/a/c.html"},
        {"http://h:1/a/b.html", "/c", "http://h:1/c"},
        {"https://h/a", "//g/x", "https://g/x"},
        {"http://h", "c", "http://h/c"},
        {"http://h/a", "https://o/p", "https://o/p"},
        {"about:blank", "c.html", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebPageParser::resolve(c.base, c.href), c.expected) << c.base << " + " << c.href;
}

class WebViewProgressViewTest : public vqtest::MainLoopTest {};

TEST_F(WebViewProgressViewTest, FillsToTheProgressAndFadesOutWhenDone)
{
    auto bar = WebViewProgressView::make(Rect{0, 0, 300, WebViewProgressView::kHeight});
    bar->setProgress(0.5, true);
    EXPECT_EQ(bar->progressBarView()->frame().width(), 150);
    EXPECT_EQ(bar->alpha(), 1);
    bar->setProgress(1, true);
    EXPECT_EQ(bar->alpha(), 0);
    clock->advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(bar->progressBarView()->frame().width(), 0) << "reset once faded";

    bar->setProgress(0.2);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->progressBarView()->frame().width(), 60);
    bar->setProgress(std::nan(""));
    EXPECT_EQ(bar->progress(), 0);
}

}
