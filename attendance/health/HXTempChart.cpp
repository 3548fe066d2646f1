/*
 * Draws a fixed temperature scale behind a scrolling layer of readings. The scale is painted in
 * draw from HXTempGeometry, the same vertical scale the line view uses, so heights agree between
 * the two layers. The factory attaches the scroll view and its delegate, setData then builds the
 * line view and puts it in the scroll view, and each scroll asks that line view to redraw. Until
 * setData runs there is no line view, even if readings were passed at construction.
 */
#include "attendance/health/HXTempChart.h"

#include "attendance/health/HXTempGeometry.h"
#include "attendance/health/Keys.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/ColorHex.h"

#include <cstdio>

namespace vq {

namespace {

struct GuideLine {
    const char* label;
    double units;
    const char* colour;
};

// The units are a reading's height above the bottom, v − s + 1.35, worked out for an axis that
// starts at 34: 37.5 gives 37.5 − 34 + 1.35 = 4.85. An axis with another start needs new figures,
// or the guides and the dots no longer agree.
constexpr GuideLine kGuides[] = {
    {"36°C", 3.35, "#79B9DE"},
    {"37.5°C", 4.85, "#E6A82E"},
    {"38°C", 5.35, "#F77B4A"},
    {"40.5°C", 7.85, "#E15549"},
};

platform::Color chartColor(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

}

HXTempChart::HXTempChart(float startNumber, float endNumber, std::vector<HXTempModel> dataArray, const platform::Rect& frame)
    : View(frame), m_startNumber(startNumber), m_endNumber(endNumber), m_dataArray(std::move(dataArray))
{
    setBackgroundColor(platform::Color::clear());
    m_scrollView = platform::ui::ScrollView::make({0, 0, frame.width(), frame.height()});
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
}

std::shared_ptr<HXTempChart> HXTempChart::initWithStartTemp(float startNumber, float endNumber,
                                                            std::vector<HXTempModel> dataArray, const platform::Rect& frame)
{
    auto chart = std::make_shared<HXTempChart>(startNumber, endNumber, std::move(dataArray), frame);
    // Added once the chart is shared: from the constructor the scroll view would not know its
    // superview, and a tap would reach the readings at the wrong place.
    chart->addSubview(chart->m_scrollView);
    chart->m_scrollView->setDelegate(chart);
    return chart;
}

void HXTempChart::scrollViewDidScroll(platform::ui::ScrollView&)
{
    if (m_lineView)
        m_lineView->setNeedsDisplay();
}

void HXTempChart::setData(std::vector<HXTempModel> dataArray)
{
    m_dataArray = std::move(dataArray);
    setNeedsLayout();
    const double height = bounds().height();
    // The two spare steps match the divisor in HXTempLineView::step, which keeps the readings 60
    // apart: ten readings give 12 × 60 = 720.
    const double content = static_cast<double>(m_dataArray.size() + 2) * kPointSpacing;
    m_scrollView->setContentSize({content, height});
    if (m_lineView)
        m_lineView->removeFromSuperview();
    m_lineView = HXTempLineView::make(m_startNumber, m_endNumber, m_dataArray, {0, 0, content, height});
    m_scrollView->addSubview(m_lineView);
    m_scrollView->setContentOffset({content - platform::Screen::main().bounds().width(), 0});
    setNeedsDisplay();
}

void HXTempChart::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    const double W = bounds().width();
    const HXTempGeometry geometry{bounds().height(), m_startNumber, m_endNumber};
    const double a = geometry.unit();
    const double H = bounds().height();
    m_buttomLineY = geometry.baseLineY();

    const auto axisFont = platform::Font::systemFont(8);
    // Both ends get a label: 34 to 43 runs k from 0 to 9.
    for (int k = 0; k <= static_cast<int>(m_endNumber - m_startNumber); ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%.f", static_cast<double>(m_startNumber) + k);
        context.drawText(text, platform::Point{10, H - a * (k + 1.5)}, axisFont, chartColor(kColorAxisText));
    }

    context.save();
    context.setStrokeColor(chartColor(kColorAxisLine));
    context.setLineWidth(0.5);
    context.beginPath();
    context.moveTo({0, m_buttomLineY});
    context.lineTo({W, m_buttomLineY});
    context.strokePath();

    const auto guideFont = platform::Font::systemFont(10);
    // One sample text fixes the column for the four labels, so they share a left edge and the
    // dashes end 5 short of it.
    const double J = platform::TextMeasure::size("36.5°C", guideFont).width + 10;
    // The dash is set after the base line is stroked, which keeps that line solid; restore drops
    // it again.
    context.setLineDash({4, 2});
    for (const auto& guide : kGuides) {
        const double y = H - guide.units * a;
        context.beginPath();
        context.moveTo({25, y});
        context.lineTo({W - 5 - J, y});
        context.strokePath();
        const auto size = platform::TextMeasure::size(guide.label, guideFont);
        context.drawText(guide.label, platform::Point{W - J, y - size.height / 2}, guideFont, chartColor(guide.colour));
    }
    context.restore();
}

}
