/*
 * Drives the whole health screen in a window against the stubbed server, from opening to taps and
 * painted pixels. open() pushes the controller, whose appearance sends two requests: one fills the
 * gauge, the other the day counts and the chart. Tests force replies before open() or a further
 * viewWillAppear, then run the loop until a new line view or a logged request shows progress, and
 * on until idle. The two replies are handled apart, so one can fail while the other still shows.
 */
#include "attendance/health/HealthScreens.h"
#include "attendance/health/HXTempModel.h"
#include "attendance/health/Keys.h"
#include "attendance/health/TemperatureController.h"
#include "shell/MainNavigationViewController.h"
#include "shell/ScreenKeys.h"
#include "core/net/RequestPaths.h"
#include "platform/display/ScreenDescription.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/render/ViewRenderer.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/ScreenRegistry.h"
#include "tests/support/ScreenRoadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using vq::TemperatureController;

// Gives each test a signed-in parent, a reset screen and a registry holding the health screens.
// The registry is shared, so it is emptied before registering and again on the way out; otherwise
// screens registered by one test would reach the next.
class TemperatureScreen : public vqtest::ScreenRoadTest {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        platform::Screen::main().reset();
        signIn("health-token", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerHealthScreens();
    }

    void TearDown() override
    {
        platform::ui::ScreenRegistry::shared().clear();
        ScreenRoadTest::TearDown();
    }

    // As the mine tab opens it: by name, pushed onto the tab's stack.
    std::shared_ptr<TemperatureController> open()
    {
        // Each call builds a new navigation stack, so a test may open the screen repeatedly and
        // start from a fresh controller.
        navigation = vq::MainNavigationViewController::make(platform::ui::ViewController::make());
        window->setRootViewController(navigation);
        auto health = platform::ui::ScreenRegistry::shared().instantiateInitial<TemperatureController>(vq::kScreenTemperature);
        // EXPECT instead of ASSERT, because a fatal assertion needs a function returning void; the
        // null result passes the failure on, and callers assert on it.
        EXPECT_TRUE(health);
        if (!health)
            return nullptr;
        navigation->pushViewController(health, false);
        settle();
        // The line view appears once the history has arrived. Today's reading comes by its own
        // request and may still be under way, so the loop then runs on until idle.
        loop().runUntil([&] { return health->tempChart() && health->tempChart()->lineView(); });
        loop().runUntilIdle();
        return health;
    }

    std::size_t requestsFor(const char* path) { return stub().requestLog().entriesFor(path).size(); }

    // Pixels in the rectangle (points) that are not the page's white.
    static int inkIn(const platform::Image& image, const platform::Rect& rect)
    {
        // Two pixels a point, matching the scale of 2 used when rendering: {30, 62, 315, 5} covers
        // x 60 to 690 and y 124 to 134. The image size bounds the loops, so a rectangle reaching
        // past it is cut off.
        int ink = 0;
        for (int y = int(rect.minY() * 2); y < int(rect.maxY() * 2) && y < image.pixelHeight(); ++y)
            for (int x = int(rect.minX() * 2); x < int(rect.maxX() * 2) && x < image.pixelWidth(); ++x) {
                const auto pixel = image.pixel(x, y);
                if (pixel.red < 0.9 || pixel.green < 0.9 || pixel.blue < 0.9)
                    ++ink;
            }
        return ink;
    }

    std::shared_ptr<vq::MainNavigationViewController> navigation;
};

TEST_F(TemperatureScreen, ShowsTodaysGaugeTheDayCountsAndTheHistory)
{
    auto health = open();
    ASSERT_TRUE(health);
    platform::testing::ScreenTester t{window};
    EXPECT_EQ(t.navigationTitle(), "健康");
    EXPECT_NE(health->timeLabel()->text().find("今日体温"), std::string::npos);
    EXPECT_EQ(health->temperatureView()->temperatureLabel()->text(), "36.6");
    EXPECT_EQ(health->temperatureView()->timeLabel()->text(), "08:15测量");
    EXPECT_TRUE(t.shows("宝宝今日体温正常，请放心！"));
    EXPECT_TRUE(t.shows("发热 8天"));
    EXPECT_TRUE(t.shows("正常 19天"));
    EXPECT_TRUE(t.shows("低温 3天"));
    const auto& points = health->tempChart()->lineView()->dataArray();
    ASSERT_EQ(points.size(), 30u);
    // Readings 17 and 25 lie half a degree outside the axis and stay in the list undrawn; 43 at
    // index 23 is the inclusive upper end.
    EXPECT_EQ(points[17].value, vq::HXTempModel::kNotDrawn) << "33.5";
    EXPECT_EQ(points[25].value, vq::HXTempModel::kNotDrawn) << "43.5";
    EXPECT_EQ(points[23].value, 43);
    // Undrawn readings still take their place: 30 readings and two spare steps at 60 points make
    // 1920.
    EXPECT_EQ(health->tempChart()->scrollView()->contentSize().width, 32 * 60);
}

TEST_F(TemperatureScreen, EveryAppearanceAsksAgainAndReplacesTheChartLine)
{
    auto health = open();
    ASSERT_TRUE(health);
    // Holding the old line view keeps it alive, so a new one cannot share its address and the
    // comparison below is reliable.
    auto first = health->tempChart()->lineView();
    health->viewWillAppear(false);
    ASSERT_TRUE(loop().runUntil([&] { return health->tempChart()->lineView() != first; }));
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathHealthyToday), 2u);
    EXPECT_EQ(requestsFor(vq::kPathHealthyStatistics), 2u);
    EXPECT_EQ(health->tempChart()->scrollView()->subviews().size(), 1u);
}

TEST_F(TemperatureScreen, WithoutTodaysReadingOnlyTheDateCountsAndChartShow)
{
    stub().forceReply(vq::kPathHealthyToday, forced("", 500, "text/plain"));
    auto health = open();
    ASSERT_TRUE(health);
    EXPECT_TRUE(health->temperatureView()->yuanView()->isHidden());
    EXPECT_TRUE(health->temperatureView()->noticeLabel()->isHidden());
    EXPECT_EQ(health->highTempLabel()->text(), "发热 8天");
    EXPECT_EQ(health->tempChart()->lineView()->dataArray().size(), 30u);
}

TEST_F(TemperatureScreen, AFailedHistoryKeepsWhatShows)
{
    auto health = open();
    ASSERT_TRUE(health);
    auto line = health->tempChart()->lineView();
    // Both replies change after the first visit, so there is something on screen for the failed
    // history and the empty day to leave alone.
    stub().forceReply(vq::kPathHealthyStatistics, forced(R"({"return_code":"1","error_code":"9","error_msg":"维护中"})"));
    stub().forceReply(vq::kPathHealthyToday, forced(R"({"return_code":"0","data":[]})"));
    health->viewWillAppear(false);
    // A failed history gives no new line view to wait for, so the request log marks the progress;
    // running until idle then lets the replies be handled.
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor(vq::kPathHealthyStatistics) == 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(health->tempChart()->lineView(), line);
    EXPECT_EQ(health->normalTempLabel()->text(), "正常 19天");
    EXPECT_EQ(health->temperatureView()->temperatureLabel()->text(), "36.6") << "an empty day keeps the gauge";
}

TEST_F(TemperatureScreen, TheGaugeAndTheChartPaintWithInk)
{
    auto health = open();
    ASSERT_TRUE(health);
    const auto folder = std::filesystem::path(testing::TempDir());
    const auto gaugePath = (folder / "vq-temperature-gauge.png").string();
    const auto chartPath = (folder / "vq-temperature-chart.png").string();
    ASSERT_TRUE(platform::renderToPng(*health->temperatureView(), gaugePath, 2));
    ASSERT_TRUE(platform::renderToPng(*health->chartViewWrapper(), chartPath, 2));

    const auto gauge = platform::Image::fromFile(gaugePath);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->pixelWidth(), 750);
    EXPECT_EQ(gauge->pixelHeight(), 280);
    // The bar's rectangle holds 630 * 10 = 6300 pixels, so the threshold asks for about a sixth of
    // it in colour.
    EXPECT_GT(inkIn(*gauge, {30, 62, 315, 5}), 1000) << "the coloured bar";
    EXPECT_GT(inkIn(*gauge, {0, 0, 375, 60}), 200) << "the value box";

    const auto chart = platform::Image::fromFile(chartPath);
    ASSERT_TRUE(chart);
    const auto wrapper = health->chartViewWrapper()->bounds().size;
    EXPECT_EQ(chart->pixelWidth(), int(wrapper.width * 2));
    EXPECT_EQ(chart->pixelHeight(), int(wrapper.height * 2));
    EXPECT_GT(inkIn(*chart, {0, 25, 40, wrapper.height - 65}), 300) << "the axis labels";
    EXPECT_GT(inkIn(*chart, {40, 25, 335, wrapper.height - 65}), 2000) << "the line, dots and label box";
    std::filesystem::remove(gaugePath);
    std::filesystem::remove(chartPath);
}

}

namespace {

// One reading as the server sends it, and what the parent sees of it: the gauge's value (empty:
// the gauge shows no reading) and the chart's point (kNotDrawn: no point).
struct ReadingRow {
    const char* sent;
    const char* gauge;
    float chart;
};

}

// The readings the screen takes: the gauge shows whole degrees 34 to 43, the chart values 34 to
// 43 themselves, and only plain decimal texts count.
TEST_F(TemperatureScreen, EachReadingShowsOnlyInsideItsBounds)
{
    constexpr float kNone = vq::HXTempModel::kNotDrawn;
    // The rows set the two limits against each other: 43.9 still counts as whole degree 43 for the
    // gauge but lies past the chart's 43, and 33.99 is refused although it would round to 34.0.
    // Rounding is for the gauge's text: 42.99 reads 43.0 there and stays 42.99 on the chart. Three
    // digits before or after the point pass (036.5, 36.555), four do not.
    const std::vector<ReadingRow> rows{
        {"33.9", "", kNone},
        {"33.99", "", kNone},
        {"34", "34.0", 34},
        {"34.0", "34.0", 34},
        {"34.01", "34.0", 34.01f},
        {"36.6", "36.6", 36.6f},
        {"42.99", "43.0", 42.99f},
        {"43", "43.0", 43},
        {"43.0", "43.0", 43},
        {"43.01", "43.0", kNone},
        {"43.9", "43.9", kNone},
        {"44", "", kNone},
        {"44.0", "", kNone},
        {"036.5", "36.5", 36.5f},
        {"0036.5", "", kNone},
        {"36.555", "36.6", 36.555f},
        {"36.5555", "", kNone},
        {"36.", "", kNone},
        {".5", "", kNone},
        {"36e0", "", kNone},
        {"36,5", "", kNone},
        {" 36.5", "", kNone},
        {"36.5 ", "", kNone},
        {"-36.5", "", kNone},
        {"+36.5", "", kNone},
        {"inf", "", kNone},
        {"nan", "", kNone},
        {"", "", kNone},
    };
    auto statistics = *stub().fixture("healthy_statistics");
    for (const auto& row : rows) {
        const platform::Json today{{"return_code", "0"},
            {"data", platform::Json::array({{{"_id", "t-1"}, {"time", "202512130815"}, {"temperature", row.sent}}})}};
        // A copy, so replacing its line keeps the fixture's day counts and the next row starts
        // from the same data.
        auto history = statistics.at("data");
        history["line"] = platform::Json::array({{{"date", "12-13"}, {"temperature", row.sent}, {"time", "12月13日 08:15"}}});
        stub().forceReply(vq::kPathHealthyToday, forced(today.dump()));
        stub().forceReply(vq::kPathHealthyStatistics, forced(platform::Json{{"return_code", "0"}, {"data", history}}.dump()));
        // A new screen for each row: a refused reading leaves the gauge as it was, so a reused one
        // would still show an earlier row's value.
        auto health = open();
        ASSERT_TRUE(health);
        const auto& gauge = *health->temperatureView();
        if (*row.gauge) {
            EXPECT_FALSE(gauge.yuanView()->isHidden()) << row.sent;
            EXPECT_EQ(gauge.temperatureLabel()->text(), row.gauge) << row.sent;
        } else {
            EXPECT_TRUE(gauge.yuanView()->isHidden()) << row.sent;
        }
        const auto& points = health->tempChart()->lineView()->dataArray();
        ASSERT_EQ(points.size(), 1u) << row.sent;
        // Compared without tolerance, so the parsed text has to give the same float as the
        // literal, 36.6f for 36.6.
        EXPECT_EQ(points.front().value, row.chart) << row.sent;
    }
}

// Readings no thermometer of a child gives ("365", a reading without its point; "999") are
// refused on a later visit and not kept as today's reading: the gauge keeps the earlier reading
// where it stood, with its own time, and the chart draws no point for them.
TEST_F(TemperatureScreen, ReadingsBeyondTheGaugeAreRefusedAndTheEarlierReadingStays)
{
    auto health = open();
    ASSERT_TRUE(health);
    const auto& gauge = *health->temperatureView();
    ASSERT_EQ(gauge.temperatureLabel()->text(), "36.6");
    const double marker = gauge.yuanViewConstraintX();
    auto statistics = *stub().fixture("healthy_statistics");
    for (const char* sent : {"365", "999", "365.0", "99.9", "100", "44"}) {
        const platform::Json today{{"return_code", "0"},
            {"data", platform::Json::array({{{"_id", "t-2"}, {"time", "202512131030"}, {"temperature", sent}}})}};
        auto history = statistics.at("data");
        history["line"] = platform::Json::array({{{"date", "12-13"}, {"temperature", sent}, {"time", "12月13日 10:30"}}});
        stub().forceReply(vq::kPathHealthyToday, forced(today.dump()));
        stub().forceReply(vq::kPathHealthyStatistics, forced(platform::Json{{"return_code", "0"}, {"data", history}}.dump()));
        const auto asked = requestsFor(vq::kPathHealthyToday);
        auto line = health->tempChart()->lineView();
        health->viewWillAppear(false);
        // A refused reading still yields a new line view, holding one undrawn point, so the wait
        // can end; the count shows that today's reading was asked for as well.
        ASSERT_TRUE(loop().runUntil([&] { return health->tempChart()->lineView() != line && requestsFor(vq::kPathHealthyToday) > asked; }));
        loop().runUntilIdle();
        platform::testing::ScreenTester t{window};
        EXPECT_EQ(gauge.temperatureLabel()->text(), "36.6") << sent;
        EXPECT_EQ(gauge.timeLabel()->text(), "08:15测量") << "the refused reading's time is not shown: " << sent;
        EXPECT_TRUE(health->todayArr().empty()) << "not kept as today's reading: " << sent;
        EXPECT_TRUE(t.shows("宝宝今日体温正常，请放心！")) << sent;
        // The gauge writes one decimal, so 365 would have shown as 365.0.
        EXPECT_FALSE(t.shows(std::string(sent) + ".0")) << sent;
        EXPECT_EQ(gauge.yuanViewConstraintX(), marker) << sent;
        const auto& points = health->tempChart()->lineView()->dataArray();
        ASSERT_EQ(points.size(), 1u) << sent;
        EXPECT_EQ(points.front().value, vq::HXTempModel::kNotDrawn) << sent;
    }
}

// A finger on a reading of the history selects it: its label box shows that reading's value.
TEST_F(TemperatureScreen, ATapOnAReadingOfTheChartSelectsIt)
{
    auto health = open();
    ASSERT_TRUE(health);
    platform::testing::ScreenTester t{window};
    t.pumpUntilIdle();
    const auto& chart = *health->tempChart();
    auto line = chart.lineView();
    const auto n = line->dataArray().size();
    ASSERT_GE(n, 3u);
    ASSERT_EQ(line->layoutPoints(), n - 1) << "the newest reading is selected first";
    // Where the parent sees the reading: the chart's scroll view lies at the chart's origin.
    const auto at = [&](std::size_t index) {
        const auto p = line->dataArray()[index].point;
        // A reading's point lies in the scrolled content. Taking off the content offset gives its
        // place in the visible chart, and the conversion gives the window coordinates a tap needs.
        return chart.convertPoint({p.x - chart.scrollView()->contentOffset().x, p.y}, nullptr);
    };
    // Every step picks a reading other than the selected one, so a tap without effect fails. The
    // three are the newest, at the end where the chart opens.
    for (const std::size_t index : {n - 2, n - 3, n - 1}) {
        ASSERT_TRUE(t.tapAt(at(index))) << index;
        t.pumpUntilIdle();
        EXPECT_EQ(line->layoutPoints(), index);
    }
}

// The chart dragged so a reading sits at either edge of the window, then tapped: its label box,
// the value in it, shows whole inside the chart.
TEST_F(TemperatureScreen, TheLabelOfAReadingAtTheChartsEdgeShowsWhole)
{
    auto health = open();
    ASSERT_TRUE(health);
    platform::testing::ScreenTester t{window};
    t.pumpUntilIdle();
    const auto& chart = *health->tempChart();
    auto line = chart.lineView();
    const auto n = line->dataArray().size();
    ASSERT_GE(n, 4u);
    line->layoutPoints();
    const double width = chart.bounds().width();
    const auto font = platform::Font::systemFont(13);
    const auto folder = std::filesystem::path(testing::TempDir());
    struct Edge {
        const char* name;
        std::size_t index;
        double shownAt;
    };
    // The right case takes the reading before the newest, since the newest is already selected and
    // a tap on it would prove nothing. Both stand 25 points from their edge, where a centred box
    // wider than 50 would be cut. With 60 points a step, reading 2 lies at 180, so the left case
    // scrolls to 155.
    for (const Edge& edge : {Edge{"right", n - 2, width - 25}, Edge{"left", 2, 25}}) {
        const auto p = line->dataArray()[edge.index].point;
        chart.scrollView()->setContentOffset({p.x - edge.shownAt, 0});
        t.pumpUntilIdle();
        ASSERT_TRUE(t.tapAt(chart.convertPoint({edge.shownAt, p.y}, nullptr))) << edge.name;
        t.pumpUntilIdle();
        ASSERT_EQ(line->layoutPoints(), edge.index) << edge.name;

        const auto path = (folder / "vq-temperature-edge.png").string();
        ASSERT_TRUE(platform::renderToPng(*health->chartViewWrapper(), path, 2));
        const auto shot = platform::Image::fromFile(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(shot);
        // The columns the box's colour takes, at two pixels a point.
        int left = shot->pixelWidth();
        // The start values lie beyond both sides, so the first match sets left and right; with no
        // match the width comes out negative and the check fails.
        int right = -1;
        for (int y = 0; y < shot->pixelHeight(); ++y)
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                const auto pixel = shot->pixel(x, y);
                // The tolerance of 0.02 is about five steps of 255 in each channel.
                if (std::abs(pixel.red - 1.0) < 0.02 && std::abs(pixel.green - 0xE4 / 255.0) < 0.02
                    && std::abs(pixel.blue - 0x8F / 255.0) < 0.02) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        const auto text = platform::TextMeasure::size(vq::HXTempLineView::labelText(line->dataArray()[edge.index]), font);
        // The box is the text plus 8 points, at two pixels a point: a text 100 wide expects 216
        // pixels. The slack is 3 pixels, so a box cut by two points loses 4 and fails.
        EXPECT_NEAR(right - left + 1, (text.width + 8) * 2, 3) << edge.name << " edge: the box is cut";
    }
}

// What the window tells a script it shows: each text of the gauge lies inside the gauge, where
// the parent sees it, not where the gauge's own corner would be.
TEST_F(TemperatureScreen, TheGaugesTextsAreDescribedWhereTheyShow)
{
    auto health = open();
    ASSERT_TRUE(health);
    platform::testing::ScreenTester t{window};
    t.pumpUntilIdle();
    const auto gauge = health->temperatureView()->convertRect(health->temperatureView()->bounds(), nullptr);
    const std::string description = platform::display::describeScreen(window, 1);
    for (const std::string text : {"36.6", "宝宝今日体温正常，请放心！", "08:15测量"}) {
        // The tab closes the text, so 36.6 cannot match a longer text that begins with it.
        const auto at = description.find("text " + text + "\t");
        ASSERT_NE(at, std::string::npos) << text << "\n" << description;
        // After the tab come x, y, width and height, parted by whitespace.
        std::istringstream place(description.substr(description.find('\t', at) + 1));
        double x = 0, y = 0, width = 0, height = 0;
        place >> x >> y >> width >> height;
        const bool inside = x >= gauge.minX() && y >= gauge.minY() && x + width <= gauge.maxX() && y + height <= gauge.maxY();
        EXPECT_TRUE(inside) << text << " at " << x << ' ' << y << ", the gauge at " << gauge.x() << ' ' << gauge.y();
    }
}
