/*
 * Checks the history chart without a server: where readings land, which one is selected and what
 * its label says. setData builds a new line view from the readings; layoutPoints then works out
 * the positions of the drawn ones and returns the selected index, or nothing. Positions are
 * therefore read after layoutPoints, and a tap is judged by calling it again. The last test covers
 * the controller's earlier step, which turns server texts into chart values or kNotDrawn.
 */
#include "attendance/health/HXTempChart.h"
#include "attendance/health/HXTempGeometry.h"
#include "attendance/health/TemperatureController.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Touch.h"

#include <gtest/gtest.h>

namespace {

using vq::HXTempChart;
using vq::HXTempModel;

constexpr double kChartHeight = 210;

std::vector<HXTempModel> chartReadings(std::initializer_list<float> values)
{
    std::vector<HXTempModel> points;
    int day = 1;
    for (float value : values)
        points.emplace_back("12-" + std::to_string(day++), value, "08:00");
    return points;
}

class TemperatureChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Screen::main().reset();
        chart = HXTempChart::initWithStartTemp(34, 43, {}, {0, 25, 375, kChartHeight});
    }

    // Counts by type, so other subviews of the scroll view do not disturb the result.
    std::size_t lineViews() const
    {
        std::size_t count = 0;
        for (const auto& view : chart->scrollView()->subviews())
            count += std::dynamic_pointer_cast<vq::HXTempLineView>(view) != nullptr;
        return count;
    }

    std::shared_ptr<HXTempChart> chart;
};

TEST_F(TemperatureChart, TenReadingsOpenAtTheRightEnd)
{
    // Readings stand 60 points apart with a spare step in the width: (10 + 2) * 60 = 720, the
    // first at 60, the last at 600. The opening offset of 345 brings the content's right end to
    // the edge of the 375-point chart.
    chart->setData(chartReadings({36, 36.5, 37, 36.2, 36.8, 37.6, 38.2, 36.4, 35.5, 36.6}));
    auto line = chart->lineView();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->bounds().width(), 720);
    EXPECT_EQ(chart->scrollView()->contentSize().width, 720);
    EXPECT_EQ(line->xOf(0), 60);
    EXPECT_EQ(line->xOf(9), 600);
    EXPECT_EQ(chart->scrollView()->contentOffset().x, 720 - 375);
}

TEST_F(TemperatureChart, EachRefreshReplacesTheLineView)
{
    chart->setData(chartReadings({36, 37}));
    chart->setData(chartReadings({36, 37, 38}));
    chart->setData(chartReadings({36}));
    EXPECT_EQ(lineViews(), 1u);
    EXPECT_EQ(chart->lineView()->dataArray().size(), 1u);
}

TEST_F(TemperatureChart, ReadingsSitOnTheirGuideLines)
{
    chart->setData(chartReadings({34, 36, 37.5, 38, 40.5}));
    auto line = chart->lineView();
    line->layoutPoints();
    const vq::HXTempGeometry geometry{kChartHeight, 34, 43};
    const double a = geometry.unit();
    EXPECT_DOUBLE_EQ(line->dataArray()[0].point.y, geometry.baseLineY());
    // Heights grow by one unit per degree: 36 lies 3.35 units above the bottom, 37.5 lies 4.85 and
    // 40.5 lies 7.85.
    EXPECT_NEAR(line->dataArray()[1].point.y, kChartHeight - 3.35 * a, 1e-9);
    EXPECT_NEAR(line->dataArray()[2].point.y, kChartHeight - 4.85 * a, 1e-9);
    EXPECT_NEAR(line->dataArray()[3].point.y, kChartHeight - 5.35 * a, 1e-9);
    EXPECT_NEAR(line->dataArray()[4].point.y, kChartHeight - 7.85 * a, 1e-9);
}

TEST_F(TemperatureChart, MissingReadingsAreNotDrawnAndTheNewestIsSelected)
{
    chart->setData(chartReadings({36.5, HXTempModel::kNotDrawn, 37}));
    auto line = chart->lineView();
    // Index 2, not 1: the skipped reading keeps its slot in the data.
    EXPECT_EQ(line->layoutPoints(), 2u);
    EXPECT_EQ(line->dataArray()[1].point.x, 0) << "never positioned";
    EXPECT_FALSE(line->firstLoad());

    chart->setData(chartReadings({36.5, HXTempModel::kNotDrawn}));
    EXPECT_FALSE(chart->lineView()->layoutPoints()) << "the newest is missing: nothing selected";
}

TEST_F(TemperatureChart, ATapSelectsTheEarliestReadingWithinReach)
{
    chart->setData(chartReadings({36.5, 36.6, 40}));
    auto line = chart->lineView();
    line->layoutPoints();
    platform::ui::Touch touch;
    touch.view = line;
    // The touch carries window coordinates, so the point is converted out of the line view; 10
    // points beside the reading still hits.
    touch.locationInWindow = line->convertPoint({line->xOf(0) + 10, line->dataArray()[0].point.y}, nullptr);
    line->touchesEnded(touch);
    // The result is an optional, so a selected index 0 differs from no selection.
    EXPECT_EQ(line->layoutPoints(), 0u);
    touch.locationInWindow = line->convertPoint({line->xOf(1) + 30, 5}, nullptr);
    line->touchesEnded(touch);
    EXPECT_FALSE(line->layoutPoints()) << "away from every reading";
}

TEST_F(TemperatureChart, TheLabelSaysTimeAndValue)
{
    EXPECT_EQ(vq::HXTempLineView::labelText(HXTempModel("12-01", 36.5f, "08:15")), "08:15 体温36.5°C");
    EXPECT_EQ(vq::HXTempLineView::labelText(HXTempModel("12-01", 0, "08:15")), "无数据");
}

TEST(TemperatureChartPoints, ReadingsOutsideTheAxisAreMarkedNotDrawn)
{
    std::vector<vq::TemperaturePointModel> readings(5);
    // One text per reading: both ends of the axis, 34 and 43, are kept, while half a degree beyond
    // them and nan are refused.
    const char* values[] = {"33.5", "34", "43", "43.5", "nan"};
    for (std::size_t i = 0; i < readings.size(); ++i)
        readings[i].temperature = values[i];
    const auto points = vq::TemperatureController::chartPoints(readings);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].value, HXTempModel::kNotDrawn);
    EXPECT_EQ(points[1].value, 34);
    EXPECT_EQ(points[2].value, 43);
    EXPECT_EQ(points[3].value, HXTempModel::kNotDrawn);
    EXPECT_EQ(points[4].value, HXTempModel::kNotDrawn);
}

}
