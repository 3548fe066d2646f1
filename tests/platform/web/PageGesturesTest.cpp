#include "tests/platform/web/BrowserEngineFixture.h"

#include <cmath>
#include <string>

using vqtest::BrowserEngineTest;

namespace {

// A long article with a picture and a link near its top; the page counts the drags the engine
// starts from it.
std::string longArticle()
{
    std::string html = "<title>Long</title><style>body{margin:0;font-size:20px} img{display:block;width:200px;height:120px}</style>"
                       "<script>var drags = 0; addEventListener('dragstart', function () { drags++; });</script>"
                       "<img id=pic src=\"data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\">"
                       "<p id=first>alpha beta gamma delta</p><a href=\"other.html\">a link to follow</a>";
    for (int i = 0; i < 200; ++i)
        html += "<p>第" + std::to_string(i) + "段</p>";
    return html;
}

}

class PageGestures : public BrowserEngineTest {
protected:
    void drag(platform::Point from, platform::Point to, int steps = 10)
    {
        input->buttonDown(from);
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            input->pointerMoved({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        input->buttonUp(to);
    }

    double scrollY() { return std::stod("0" + page("String(window.scrollY)")); }
};

// A drag moves the page with the finger, the way a list moves, wherever it starts: on text, on a
// picture, on a link. The engine starts no drag of its own and selects nothing.
TEST_F(PageGestures, ADragScrollsThePageWithTheFingerAndStartsNoDragOfTheEngines)
{
    struct Case {
        const char* what;
        platform::Point from;
    };
    const Case cases[] = {{"text", {150, 400}}, {"picture", {100, 60}}, {"link", {40, 160}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("/web/long-") + c.what + ".html";
        servePage(path, longArticle());
        load(server->url(path));
        ASSERT_EQ(scrollY(), 0);
        drag(c.from, {c.from.x, c.from.y - 50});
        ASSERT_TRUE(waitFor([&] { return std::abs(scrollY() - 50) <= 1; })) << scrollY();
        drag({150, 300}, {150, 200});
        ASSERT_TRUE(waitFor([&] { return std::abs(scrollY() - 150) <= 1; })) << scrollY();
        drag({150, 200}, {150, 260});
        ASSERT_TRUE(waitFor([&] { return std::abs(scrollY() - 90) <= 1; })) << scrollY();
        EXPECT_EQ(page("String(window.getSelection())"), "");
        EXPECT_EQ(page("String(drags)"), "0");
        EXPECT_EQ(webView->url(), server->url(path)) << "a drag follows no link";
    }
}

// The page's text stays selectable: a finger held on a word selects it, and moving on extends the
// selection by words.
TEST_F(PageGestures, AHeldFingerSelectsTheWordUnderItAndMovingOnExtendsTheSelection)
{
    servePage("/web/long.html", longArticle());
    load(server->url("/web/long.html"));
    ASSERT_TRUE(waitFor([&] { return page("String(document.getElementById('first').getBoundingClientRect().top > 100)") == "true"; }));
    const double top = std::stod(page("String(document.getElementById('first').getBoundingClientRect().top)"));
    const double lineY = top + 12;

    input->buttonDown({20, lineY});
    clock->advance(0.6);
    ASSERT_TRUE(waitFor([&] { return page("String(window.getSelection())") == "alpha"; })) << page("String(window.getSelection())");
    input->pointerMoved({60, lineY + 2});
    input->pointerMoved({120, lineY});
    input->buttonUp({120, lineY});
    ASSERT_TRUE(waitFor([&] { return page("String(String(window.getSelection()).indexOf('alpha beta') == 0)") == "true"; }))
        << page("String(window.getSelection())");
    EXPECT_EQ(scrollY(), 0) << "a held finger selects instead of scrolling";
    EXPECT_EQ(page("String(drags)"), "0");
}
