#include "platform/render/ViewRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/platform/web/BrowserEngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

using namespace platform;
using namespace platform::ui;
using vqtest::WebLoadRecorder;

namespace {

// Its top is a 40-point blue band: a button that names the page "pressed"; then a line of text.
constexpr const char* kBandPage = R"HTML(<!doctype html><html><head><title>band</title>
<style>body{margin:0;background:#fff} #band{position:absolute;left:0;top:0;width:100%;height:40px;background:#0000ff;border:0;-webkit-appearance:none}
p{position:absolute;top:50px;margin:0}</style></head>
<body><button id="band" onclick="document.title='pressed'"></button><p>第一行</p></body></html>)HTML";

constexpr double kBarBottom = 64;
constexpr double kBandHeight = 40;

enum class Content { BrowserPage, ScrollView };

// Where the content sits: in a navigation controller or not, the bar's look, the screen's wishes
// and how the screen lays its content out.
struct Setting {
    const char* name;
    bool inNavigation = true;
    bool translucent = true;
    bool barHidden = false;
    bool underOpaqueBars = false;
    unsigned edges = ViewController::EdgeAll;
    bool adjusts = true;
    double contentTop = 0;
    double ownInset = 0;
};

bool isBlue(const Color& c) { return c.blue > 0.9 && c.red < 0.1 && c.green < 0.1; }

// The first row (points) of the image whose pixel in the column passes the test.
std::optional<double> firstRow(const Image& image, double column, bool (*test)(const Color&))
{
    const double scale = image.scale();
    for (int y = 0; y < image.pixelHeight(); ++y)
        if (test(image.pixel(static_cast<int>(column * scale), y)))
            return y / scale;
    return std::nullopt;
}

class ContentUnderBarTest : public vqtest::StandInServerTest {
protected:
    void TearDown() override
    {
        input.reset();
        if (window)
            window->endEditing(true);
        webView.reset();
        scrollView.reset();
        window.reset();
        StandInServerTest::TearDown();
    }

    void show(const Setting& setting, Content content)
    {
        const Size screenSize = Screen::main().size();
        auto screen = ViewController::make();
        screen->setEdgesForExtendedLayout(setting.edges);
        screen->setExtendedLayoutIncludesOpaqueBars(setting.underOpaqueBars);
        screen->setAutomaticallyAdjustsScrollViewInsets(setting.adjusts);
        const Rect frame{0, setting.contentTop, screenSize.width, screenSize.height - setting.contentTop};
        std::shared_ptr<View> shown;
        if (content == Content::ScrollView) {
            scrollView = ScrollView::make(frame);
            scrollView->setContentSize({frame.width(), frame.height() * 2});
            auto band = View::make({0, 0, frame.width(), kBandHeight});
            band->setBackgroundColor(Color::rgb(0, 0, 1));
            scrollView->addSubview(band);
            shown = scrollView;
        } else {
            webView = WebView::make(frame);
            webView->setBackgroundColor(Color::white());
            webView->setDelegate(&recorder);
            shown = webView;
        }
        if (setting.ownInset != 0) {
            auto own = content == Content::ScrollView ? scrollView : webView->scrollView();
            own->setContentInset({setting.ownInset, 0, 0, 0});
            own->setContentOffset({0, -setting.ownInset});
        }
        screen->view()->addSubview(shown);

        window = Window::make();
        if (setting.inNavigation) {
            navigation = NavigationController::make(screen);
            navigation->navigationBar()->setTranslucent(setting.translucent);
            navigation->setNavigationBarHidden(setting.barHidden);
            window->setRootViewController(navigation);
        } else {
            window->setRootViewController(screen);
        }
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        input = std::make_unique<platform::display::InputTranslator>(window);
        if (webView) {
            servePage("/web/band.html", kBandPage);
            HttpRequest request;
            request.url = server->url("/web/band.html");
            webView->loadRequest(request);
            ASSERT_TRUE(loop().runUntil([&] { return recorder.finished + recorder.failures.size() > 0; }));
            ASSERT_EQ(recorder.finished, 1);
        }
    }

    // Where the content's top shows in its own view: the band's first row.
    std::optional<double> contentTopInView(Content content)
    {
        window->layoutIfNeeded();
        auto& view = content == Content::ScrollView ? static_cast<View&>(*scrollView) : static_cast<View&>(*webView);
        const auto image = ViewRenderer::render(view, 2);
        return firstRow(*image, 10, isBlue);
    }

    bool startsAt(double top, Content content)
    {
        const auto fits = [&](std::optional<double> shown) {
            if (!shown)
                return false;
            return std::abs(*shown - top) < 0.5;
        };
        // The browser paints the page in its own time after a change of size.
        if (content == Content::BrowserPage)
            loop().runUntil([&] { return fits(contentTopInView(content)); });
        const auto shown = contentTopInView(content);
        EXPECT_TRUE(fits(shown)) << "the content starts at " << (shown ? std::to_string(*shown) : std::string("nowhere"))
                                 << ", not at " << top;
        return fits(shown);
    }

    WebLoadRecorder recorder;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<WebView> webView;
    std::shared_ptr<ScrollView> scrollView;
    std::unique_ptr<platform::display::InputTranslator> input;
};

const Setting kUnderTheBar{"a translucent bar over the content's top"};

struct Expectation {
    Setting setting;
    double top; // where the content starts in its view
};

const Expectation kExpectations[] = {
    {kUnderTheBar, kBarBottom},
    {{"an opaque bar", true, false}, 0},
    {{"an opaque bar the screen extends under", true, false, false, true}, kBarBottom},
    {{"a hidden bar", true, true, true}, 0},
    {{"a screen without a navigation controller", false}, 0},
    {{"a screen that does not extend under the top bar", true, true, false, false, ViewController::EdgeBottom}, 0},
    {{"a screen that leaves the room itself", true, true, false, false, ViewController::EdgeAll, false}, 0},
    {{"content laid out below the bar", true, true, false, false, ViewController::EdgeAll, true, kBarBottom}, 0},
    {{"content laid out below the status bar only", true, true, false, false, ViewController::EdgeAll, true, 20}, 0},
    {{"content with an inset of its own", true, true, false, false, ViewController::EdgeAll, true, 0, 10}, kBarBottom + 10},
};

class ContentUnderBarCases : public ContentUnderBarTest, public ::testing::WithParamInterface<std::tuple<Content, std::size_t>> {};

TEST_P(ContentUnderBarCases, TheContentStartsBelowATranslucentBarItLiesUnder)
{
    const auto [content, index] = GetParam();
    const auto& [setting, top] = kExpectations[index];
    SCOPED_TRACE(setting.name);
    if (content == Content::BrowserPage) {
        ASSERT_TRUE(vqtest::useBrowserDisplay());
    }
    show(setting, content);
    startsAt(top, content);
}

std::string contentName(Content content)
{
    switch (content) {
    case Content::BrowserPage: return "BrowserPage";
    case Content::ScrollView: return "ScrollView";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Settings, ContentUnderBarCases,
    ::testing::Combine(::testing::Values(Content::BrowserPage, Content::ScrollView),
                     ::testing::Range<std::size_t>(0, std::size(kExpectations))),
    [](const ::testing::TestParamInfo<std::tuple<Content, std::size_t>>& shown) {
        return contentName(std::get<0>(shown.param)) + "_" + std::to_string(std::get<1>(shown.param));
    });

TEST_F(ContentUnderBarTest, ThePageBelowTheBarTakesTheClickWhereItShows)
{
    ASSERT_TRUE(vqtest::useBrowserDisplay());
    show(kUnderTheBar, Content::BrowserPage);
    const double barBottom = navigation->navigationBar()->convertRect(navigation->navigationBar()->bounds(), nullptr).maxY();
    ASSERT_EQ(barBottom, kBarBottom);
    const Point band{30, barBottom + kBandHeight / 2};
    ASSERT_TRUE(loop().runUntil([&] {
        const auto image = ViewRenderer::render(*window, 2);
        return isBlue(image->pixel(static_cast<int>(band.x * 2), static_cast<int>(band.y * 2)));
    })) << "the band shows just below the bar";

    input->buttonDown(band);
    input->buttonUp(band);
    EXPECT_TRUE(loop().runUntil([&] { return webView->pageTitle() == "pressed"; }));
}

TEST_F(ContentUnderBarTest, HidingTheBarGivesTheRoomBackAndShowingItTakesItAgain)
{
    ASSERT_TRUE(vqtest::useBrowserDisplay());
    show(kUnderTheBar, Content::BrowserPage);
    ASSERT_TRUE(startsAt(kBarBottom, Content::BrowserPage));

    navigation->setNavigationBarHidden(true);
    EXPECT_TRUE(startsAt(0, Content::BrowserPage));
    navigation->setNavigationBarHidden(false);
    EXPECT_TRUE(startsAt(kBarBottom, Content::BrowserPage));
    navigation->navigationBar()->setTranslucent(false);
    EXPECT_TRUE(startsAt(0, Content::BrowserPage));
}

}
